#pragma once
// The application's side of synthesis and of the slide function: joining recordings into a new document,
// appending to or removing from a joined document, and stepping
// through the recordings of a folder (one by one, or group by group for a joined document).
//
// Plain C++: the application opens and closes the windows through IComposeSlideHost.
#include <optional>
#include <string>
#include <vector>

#include "app/core/app_settings.h"
#include "app/core/slide_list.h"
#include "common/message_sink.h"
#include "document/quon_doc.h"
#include "platform/command_ids.h"

namespace quon {

class IComposeSlideHost {
public:
    virtual ~IComposeSlideHost() = default;
    virtual IMessageSink& Messages() = 0;
    // Opens a recording in a new window of the application's window kind; null when it cannot be opened.
    virtual CQuonDoc* OpenDocumentFile(const std::string& path) = 0;
    // Every window of the document stores its placement and closes.
    virtual void CloseDocumentFrames(CQuonDoc& doc) = 0;
    // Whether the document is still open: the slide function keeps no hold on the document it names.
    virtual bool IsDocumentOpen(const CQuonDoc* doc) const { return doc != nullptr; }
    // Window kind of the active child window, -1 without one.
    virtual int GetActiveFrameType() const = 0;
    // The open of a joined file put it first in the recent-file list; it goes again.
    virtual void RemoveFirstRecentFile() {}
    // The platform's temporary folder.
    virtual std::string TempFolder() const = 0;
    // Set while a step opens its file: the new window takes the place of the one it replaces.
    virtual void SetSlideOpening(bool opening) {}
    // While a folder is read for the slide list.
    virtual void ShowWaitCursor(bool busy) {}
    // The slide position changed: the slide bar shows it.
    virtual void SlidePositionChanged() {}
    // The document's tool windows refresh.
    virtual void UpdateToolDlgs(CQuonDoc& doc) {}
    // A join failed, perhaps on a source cut short or unreadable under its own open window: the open
    // recordings are looked at for a loss.
    virtual void CheckLostRecordings() {}
};

class CComposeSlide {
public:
    CComposeSlide(IComposeSlideHost& host, AppSettings& settings) : host_(host), settings_(settings)
    {
        slide_.onListing = [this](bool busy) { host_.ShowWaitCursor(busy); };
    }

    // Joins 2 to 8 recordings into a temporary file and opens it as a joined document; one entry opens as
    // a plain recording. Null after a message when it cannot.
    CQuonDoc* ComposeAndOpen(const std::vector<ComposeFileEntry>& entries);
    // The sources for the synthesize command: the document's own first when appending; nothing after
    // message 20144 when more than 8.
    std::optional<std::vector<ComposeFileEntry>> SynthesizeList(CQuonDoc* appendTo, const std::vector<std::string>& selected);
    // Combines two documents into one joined document (as many of B's sources as fit after A's).
    bool ComposeDocuments(CQuonDoc* a, CQuonDoc* b);
    // Takes source k out of a joined document and joins the others again (one left opens plainly).
    bool RemoveComposeFile(CQuonDoc* doc, int k);

    // Slide function.
    bool UpdateSlidePosition(CQuonDoc* doc, const std::string& path);
    bool OpenSlideFile(int step, bool absolute);
    bool SetSlideFolder(const std::string& folder);
    void RelistSlideFolder();
    // The slide commands by id; `ctrl`: the Ctrl key is held (the bar's buttons then go to the ends).
    bool OnSlideCommand(int id, bool ctrl);
    bool IsSlideCommandEnabled(int id) const;
    bool IsSlideCommandChecked(int id) const;

    CSlideList& Slide() { return slide_; }
    const CSlideList& Slide() const { return slide_; }
    CQuonDoc* GetSlideDocument() const { return slideDoc_; }
    // The application forgets a closing document.
    void DocumentClosing(const CQuonDoc* doc);
    // Set while a joined file is being opened: the open route then leaves the slide list alone, which
    // registers the joined document itself.
    bool IsComposing() const { return composing_; }

private:
    std::vector<ComposeFileEntry> SourcesOf(const CQuonDoc& doc) const;
    // Closes the slide document's windows, keeps the window kind and opens the step's file or group.
    bool TakeStep(const SlideStep& step);

    IComposeSlideHost& host_;
    AppSettings& settings_;
    CSlideList slide_;
    CQuonDoc* slideDoc_ = nullptr;
    bool composing_ = false;
};

}  // namespace quon

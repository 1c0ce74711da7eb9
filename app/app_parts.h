#pragma once
// The pieces the application object is built from. The program passes the real ones (main frame, document
// templates, print engine, profile, message boxes); tests pass recording fakes.
#include "common/message_sink.h"
#include "common/profile.h"
#include "document/tool_dlg_services.h"
#include "ports/child_frame.h"
#include "print/core/prt_graph.h"
#include "print/core/screen_page_setup.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

class QFileDialog;
class QMdiArea;
class QWidget;

namespace quon {

class CQuonApp;
class CQuonDoc;
class CSingleInstance;
class CWaveHeadInfo;
class IOpenDocument;

// The main window as the application drives it.
class IMainFrame {
public:
    virtual ~IMainFrame() = default;
    // Makes the window (not shown yet); false when it cannot be made.
    virtual bool LoadFrame() = 0;
    // CmdShow 3 shows it maximised, every other value normal.
    virtual void ShowWindow(int cmdShow) = 0;
    // Brings the shown window to the front (a second start asked for it).
    virtual void BringToFront() = 0;
    // The floating tool windows open at the last exit, opened again.
    virtual void RestoreToolDlgs(bool focus) = 0;
    virtual bool HasActiveChild() const = 0;
    virtual void RefreshVisibleToolDlgs() = 0;
    // A hand-over record of a second start: its data value and bytes. COPYDATA_OPEN_FILE carries a path.
    virtual void OnCopyData(std::uint32_t dataValue, std::span<const std::uint8_t> data) = 0;
    // The eight floating tool windows, as the documents' broadcasts reach them.
    virtual IToolDlgSet* GetToolDlgSet() = 0;
    // Where document windows go; null for a main frame without one (tests).
    virtual QMdiArea* GetMdiArea() = 0;
    virtual QWidget* GetWidget() = 0;
    // The active document window; null when there is none.
    virtual IChildFrame* GetActiveFrame() { return nullptr; }
};

// A document window as the application finds it: the document it shows.
class IDocumentFrame {
public:
    virtual ~IDocumentFrame() = default;
    virtual IOpenDocument& GetDocument() = 0;
    virtual IChildFrame& GetChildFrame() = 0;
};

// An open document as the application keeps it. Its windows share it; it closes with the last of them.
class IOpenDocument : public std::enable_shared_from_this<IOpenDocument> {
public:
    virtual ~IOpenDocument() = default;
    virtual const std::string& GetPathName() const = 0;
    // 1 when the header of file slot 0 loaded completely.
    virtual int GetLoadStatus() const = 0;
    // The document itself; null for a test's document without a recording.
    virtual CQuonDoc* GetQuonDoc() { return nullptr; }
};

// One of the four document templates: opens a file in a new document with its window of one kind.
class IDocTemplate {
public:
    virtual ~IDocTemplate() = default;
    virtual int GetFrameKind() const = 0;
    // Always a new document, also for a path that is open already. Null when the file cannot be opened;
    // the document has shown why.
    virtual IOpenDocument* OpenDocumentFile(const std::string& path) = 0;
    // A further window of this kind on an open document; null when none can be made.
    virtual IChildFrame* CreateNewFrame(IOpenDocument& document) = 0;
};

using DocTemplates = std::array<std::unique_ptr<IDocTemplate>, 4>;

// The first GPS position of a recording as its texts: fix ("1" for a valid fix), latitude, longitude.
struct GpsPositionTexts {
    std::string fix;
    std::string latitude;
    std::string longitude;
};

// The first position of the recording's GPS block ("HQ").
GpsPositionTexts HeaderGpsPosition(const CWaveHeadInfo& head);

struct AppParts {
    Profile* profile = nullptr;
    IMessageSink* messages = nullptr;
    IPrtGraph* printEngine = nullptr;
    // Null: no other instance is looked for (tests of start-up alone).
    CSingleInstance* instance = nullptr;
    std::function<std::unique_ptr<IMainFrame>(CQuonApp&)> createMainFrame;
    // Indexed by frame kind: 0 time-axis, 1 logging, 2 XY, 3 FFT.
    std::function<DocTemplates(CQuonApp&)> createTemplates;
    // The check before a file from outside becomes a document; 1 when it may be opened. It shows why not.
    // Null: the document's own check.
    std::function<int(const std::string& path)> checkFile;
    // Whether Shift is held down now; null: the keyboard's state.
    std::function<bool()> isShiftDown;
    // Runs a file dialog modally; QDialog::Accepted on OK. Null: the dialog's own exec.
    std::function<int(QFileDialog&)> runFileDialog;
    // Opens a file or a web address with the desktop's handler; false when that fails. Null: the desktop.
    std::function<bool(const std::string& target)> openExternal;
    // The folder the program's own files lie in (the manual), ending in a separator. Empty: the running
    // program's folder.
    std::string programFolder;
    // The printer set-up and the screen-print page set-up; true on OK. Null: the print dialogs.
    std::function<bool()> runPrinterSetup;
    std::function<bool(PageSetupData&)> runPageSetup;
    // The channel settings dialog of a document, run modally. Null: nothing.
    std::function<void(CQuonDoc&)> runChannelSettings;
    // The first GPS position of a header. Null: no position.
    std::function<GpsPositionTexts(const CWaveHeadInfo&)> readGpsPosition;
    // The level of the event loop that runs the program (QThread::loopLevel): QApplication::exec's. A
    // test that drives the program from its own body, through processEvents, runs it at 0.
    int mainLoopLevel = 1;
};

}  // namespace quon

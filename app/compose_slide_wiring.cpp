#include "app/compose_slide_wiring.h"

#include "app/core/compose_slide.h"
#include "app/doc_template.h"
#include "app/main_frame.h"
#include "app/quon_app.h"

#include "platform/input_num_dlg.h"
#include "resources/string_table.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QObject>

namespace quon {

namespace {

CQuonDoc* DocumentOf(QMdiSubWindow* child)
{
    IOpenDocument* doc = DocumentOfWindow(child);
    return doc ? doc->GetQuonDoc() : nullptr;
}

class CComposeSlideWiring final : public QObject, public IComposeSlideHost {
public:
    CComposeSlideWiring(CQuonApp& app, CMainFrame& frame)
        : QObject(&frame), app_(app), frame_(frame), compose_(*this, app.Settings())
    {
        // Every recording the program opens is registered with the slide list (joined ones by the
        // synthesis itself).
        auto previous = app.onDocumentOpened;
        app.onDocumentOpened = [this, previous](const IOpenDocument& doc) {
            if (previous)
                previous(doc);
            if (!compose_.IsComposing())
                compose_.UpdateSlidePosition(const_cast<IOpenDocument&>(doc).GetQuonDoc(), doc.GetPathName());
        };
        const auto step = [this](int id) {
            frame_.SetCommandHandler(
                id, [this, id] { compose_.OnSlideCommand(id, Ctrl()); },
                [this, id] { return compose_.IsSlideCommandEnabled(id); });
        };
        for (int id : std::initializer_list<int>{ID_SLIDE_NEXT_FILE, ID_SLIDE_PREV_FILE, ID_SLIDE_BEGIN, ID_SLIDE_END, ID_SLIDE_BAR_PREV,
                       ID_SLIDE_BAR_NEXT, ID_SLIDE_BAR_UPDATE})
            step(id);
        for (int id : std::initializer_list<int>{ID_SLIDE_NORMAL_MODE, ID_SLIDE_FIX_MODE, ID_SLIDE_SORT_NONE, ID_SLIDE_SORT_NONE + 1,
                       ID_SLIDE_SORT_NONE + 2, ID_SLIDE_SORT_NONE + 3, ID_SLIDE_SORT_ASCENDING, ID_SLIDE_SORT_DESCENDING})
            frame_.SetCommandHandler(
                id, [this, id] { compose_.OnSlideCommand(id, false); },
                [this, id] { return compose_.IsSlideCommandEnabled(id); },
                [this, id] { return compose_.IsSlideCommandChecked(id); });
        frame_.SetCommandHandler(
            kFileNumberCommand, [this] { OnFileNumber(); }, [this] { return compose_.Slide().IsActive(); });
        frame_.SetCommandHandler(kBrowseFolderCommand, [this] { OnBrowseFolder(); });
        frame_.composeAndOpen = [this](const std::vector<ComposeFileEntry>& files) {
            return compose_.ComposeAndOpen(files) != nullptr;
        };
        // Synthetic project files opened by any route.
        app_.composeAndOpen = [this](const std::vector<ComposeFileEntry>& files) -> IOpenDocument* {
            CQuonDoc* doc = compose_.ComposeAndOpen(files);
            if (QMdiArea* area = doc ? frame_.GetMdiArea() : nullptr)
                for (QMdiSubWindow* child : area->subWindowList())
                    if (IOpenDocument* open = DocumentOfWindow(child); open && open->GetQuonDoc() == doc)
                        return open;
            return nullptr;
        };
        frame_.composeFilesOf = [](QMdiSubWindow* child) {
            std::vector<ComposeFileEntry> files(kComposeFileMax);
            const CQuonDoc* doc = DocumentOf(child);
            files.resize(doc ? static_cast<std::size_t>(doc->GetComposeFiles(files)) : 0);
            return files;
        };
        frame_.closeDocumentFrames = [this](QMdiSubWindow* child) {
            if (CQuonDoc* doc = DocumentOf(child))
                CloseDocumentFrames(*doc);
        };
    }

    // IComposeSlideHost
    IMessageSink& Messages() override { return app_.Messages(); }
    CQuonDoc* OpenDocumentFile(const std::string& path) override
    {
        IOpenDocument* doc = app_.OpenDocumentFile(path);
        return doc ? doc->GetQuonDoc() : nullptr;
    }
    void CloseDocumentFrames(CQuonDoc& doc) override
    {
        for (QMdiSubWindow* child : Children(&doc)) {
            if (auto* frame = dynamic_cast<IChildFrame*>(child))
                frame->SaveFramePlacement();
            // After the current command, as a posted close would.
            QMetaObject::invokeMethod(child, "close", Qt::QueuedConnection);
        }
    }
    bool IsDocumentOpen(const CQuonDoc* doc) const override { return doc && !Children(doc).empty(); }
    int GetActiveFrameType() const override { return frame_.GetActiveFrameType(); }
    void RemoveFirstRecentFile() override { app_.RecentFileList().Remove(0); }
    std::string TempFolder() const override { return QDir::tempPath().toStdString(); }
    void SlidePositionChanged() override
    {
        if (compose_.Slide().IsActive())
            frame_.SetSlidePositionText(QString::fromStdString(compose_.Slide().PositionText()));
    }

private:
    static constexpr int kBrowseFolderCommand = 33804;
    static constexpr int kFileNumberCommand = 33807;

    bool Run(QDialog& dialog) { return frame_.runDialog ? frame_.runDialog(dialog) : dialog.exec() == QDialog::Accepted; }

    // "File Number...": opens the file of the number chosen.
    void OnFileNumber()
    {
        CInputNumDlg dialog(&frame_);
        dialog.caption = QString::fromStdString(LoadString(20205));
        dialog.minimum = 1;
        dialog.maximum = compose_.Slide().GetCount();
        dialog.value = compose_.Slide().GetIndex() + 1;
        if (Run(dialog))
            compose_.OpenSlideFile(dialog.value - 1, true);
    }

    // "Browse Folder...": a folder chosen becomes the slide folder and its first file opens.
    void OnBrowseFolder()
    {
        QFileDialog dialog(&frame_, QString::fromStdString(LoadString(20206)),
                           QString::fromStdString(compose_.Slide().GetSlideFolder()));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        if (Run(dialog) && !dialog.selectedFiles().isEmpty())
            compose_.SetSlideFolder(dialog.selectedFiles().front().toStdString());
    }

    std::vector<QMdiSubWindow*> Children(const CQuonDoc* doc) const
    {
        std::vector<QMdiSubWindow*> out;
        if (QMdiArea* area = frame_.GetMdiArea())
            for (QMdiSubWindow* child : area->subWindowList())
                if (DocumentOf(child) == doc)
                    out.push_back(child);
        return out;
    }
    bool Ctrl() const
    {
        const Qt::KeyboardModifiers keys = frame_.keyState ? frame_.keyState() : QGuiApplication::queryKeyboardModifiers();
        return keys.testFlag(Qt::ControlModifier);
    }

    CQuonApp& app_;
    CMainFrame& frame_;
    CComposeSlide compose_;
};

}  // namespace

void WireComposeSlide(CQuonApp& app, CMainFrame& frame)
{
    new CComposeSlideWiring(app, frame);
}

}  // namespace quon

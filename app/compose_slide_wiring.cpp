/*
 * Connects the slide bar, file synthesis and project files to the main frame and the application.
 * One object serves both directions: commands go into its CComposeSlide, which calls back through
 * the host interface to open, find and close documents. The object also puts callbacks into the
 * application and the frame, so that other routes reach the same synthesis code. The frame owns
 * it, and its destructor takes the callbacks out of the application again.
 */
#include "app/compose_slide_wiring.h"

#include "app/core/command_ids.h"
#include "app/core/compose_slide.h"
#include "app/doc_template.h"
#include "app/file_dlg.h"
#include "app/main_frame.h"
#include "app/quon_app.h"

#include "platform/input_num_dlg.h"
#include "resources/string_table.h"

#include <QAction>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMetaObject>
#include <QObject>
#include <QToolBar>

#include <algorithm>

namespace quon {

namespace {

// The ids are taken as consecutive from ID_PROJECT_MRU_FIRST.
constexpr int kRecentProjectItems = 16;

// Null for a window that shows no document and also for a document without a CQuonDoc, so a null
// result does not tell the two apart.
CQuonDoc* DocumentOf(QMdiSubWindow* child)
{
    IOpenDocument* doc = DocumentOfWindow(child);
    return doc ? doc->GetQuonDoc() : nullptr;
}

// Menu texts of the slide bar's context menus.
constexpr struct {
    int id;
    const char* text;
} kSlideMenuTexts[] = {
    {ID_SLIDE_NORMAL_MODE, "No&rmal Mode"}, {ID_SLIDE_FIX_MODE, "&Fix Mode"},
    {ID_SLIDE_BROWSE_FOLDER, "&Browse Folder..."}, {ID_SLIDE_FILE_NUMBER, "File &Number..."},
    {ID_SLIDE_SORT_NONE, "&None"}, {ID_SLIDE_SORT_NAME, "Na&me"}, {ID_SLIDE_SORT_TYPE, "&Type"},
    {ID_SLIDE_SORT_DATE, "&Date"}, {ID_SLIDE_SORT_ASCENDING, "&Ascending"},
    {ID_SLIDE_SORT_DESCENDING, "D&escending"},
};

class CComposeSlideWiring final : public QObject, public IComposeSlideHost {
public:
    // The base makes the frame the parent, which ties the lifetime of this object to the frame.
    // CComposeSlide receives a host that is still under construction here.
    CComposeSlideWiring(CQuonApp& app, CMainFrame& frame)
        : QObject(&frame), app_(app), frame_(frame), compose_(*this, app.Settings())
    {
        // Every recording the program opens is registered with the slide list (joined ones by the
        // synthesis itself).
        previousOpened_ = app.onDocumentOpened;
        app.onDocumentOpened = [this](const IOpenDocument& doc) {
            // The hook that was set before is kept and called first, so that wiring the slide list
            // does not cut off an earlier listener.
            if (previousOpened_)
                previousOpened_(doc);
            // GetQuonDoc is not const in the interface, hence the cast.
            if (!compose_.IsComposing())
                compose_.UpdateSlidePosition(const_cast<IOpenDocument&>(doc).GetQuonDoc(), doc.GetPathName());
        };
        // Ctrl is read when the command runs, not when it is wired; the mode and sort commands
        // below pass false and ignore the key.
        const auto step = [this](int id) {
            frame_.SetCommandHandler(
                id, [this, id] { compose_.OnSlideCommand(id, Ctrl()); },
                [this, id] { return compose_.IsSlideCommandEnabled(id); });
        };
        for (int id : std::initializer_list<int>{ID_SLIDE_NEXT_FILE, ID_SLIDE_PREV_FILE, ID_SLIDE_BEGIN, ID_SLIDE_END, ID_SLIDE_BAR_PREV,
                       ID_SLIDE_BAR_NEXT, ID_SLIDE_BAR_UPDATE})
            step(id);
        for (int id : std::initializer_list<int>{ID_SLIDE_NORMAL_MODE, ID_SLIDE_FIX_MODE, ID_SLIDE_SORT_NONE, ID_SLIDE_SORT_NAME,
                       ID_SLIDE_SORT_TYPE, ID_SLIDE_SORT_DATE, ID_SLIDE_SORT_ASCENDING, ID_SLIDE_SORT_DESCENDING})
            frame_.SetCommandHandler(
                id, [this, id] { compose_.OnSlideCommand(id, false); },
                [this, id] { return compose_.IsSlideCommandEnabled(id); },
                [this, id] { return compose_.IsSlideCommandChecked(id); });
        frame_.SetCommandHandler(
            ID_SLIDE_FILE_NUMBER, [this] { OnFileNumber(); }, [this] { return compose_.Slide().IsActive(); });
        frame_.SetCommandHandler(ID_SLIDE_BROWSE_FOLDER, [this] { OnBrowseFolder(); });
        frame_.SetCommandHandler(ID_SYNTHESIZE_FILES, [this] { OnSynthesizeFiles(); });
        frame_.SetCommandHandler(ID_OPEN_PROJECT_FILE, [this] { OnOpenProject(); });
        for (int i = 0; i < kRecentProjectItems; ++i)
            frame_.SetCommandHandler(
                ID_PROJECT_MRU_FIRST + i, [this, i] { OnOpenRecentProject(i); },
                [this, i] { return i < static_cast<int>(app_.RecentProjectList().Paths().size()); });
        std::vector<QMenu*> menus = frame_.TopMenus(QStringLiteral("&File"));
        menus.push_back(frame_.ContextMenu(0));
        for (QMenu* menu : menus)
            if (menu)
                connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillRecentProjects(*menu); });
        // This callback and the others given to the application capture this object, so the
        // destructor has to clear each one of them.
        app_.composeDocuments = [this](CQuonDoc* target, CQuonDoc* source) {
            return compose_.ComposeDocuments(target, source);
        };
        app_.removeComposeFile = [this](CQuonDoc* doc, int index) { return compose_.RemoveComposeFile(doc, index); };
        CreateSlideMenus();
        frame_.composeAndOpen = [this](const std::vector<ComposeFileEntry>& files) {
            return compose_.ComposeAndOpen(files) != nullptr;
        };
        // Synthetic project files opened by any route.
        app_.composeAndOpen = [this](const std::vector<ComposeFileEntry>& files) -> IOpenDocument* {
            // The synthesis returns a CQuonDoc but the application wants the IOpenDocument around
            // it, so the document windows are searched for the one that shows it. The result is
            // null when the synthesis failed or no window is found.
            CQuonDoc* doc = compose_.ComposeAndOpen(files);
            if (QMdiArea* area = doc ? frame_.GetMdiArea() : nullptr)
                for (QMdiSubWindow* child : area->subWindowList())
                    if (IOpenDocument* open = DocumentOfWindow(child); open && open->GetQuonDoc() == doc)
                        return open;
            return nullptr;
        };
        frame_.composeFilesOf = [](QMdiSubWindow* child) {
            // The vector is first made as large as the maximum so that GetComposeFiles has room to
            // write, then cut to the count it returns. With two sources two entries remain;
            // without a document none do.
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

    // When the frame deletes this child, the frame's derived part is already destroyed, so nothing
    // here may touch frame_. The application must still exist.
    ~CComposeSlideWiring() override
    {
        app_.onDocumentOpened = previousOpened_;
        app_.composeAndOpen = nullptr;
        app_.composeDocuments = nullptr;
        app_.removeComposeFile = nullptr;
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
        // Children returns a list of its own, so closing windows cannot disturb the loop.
        for (QMdiSubWindow* child : Children(&doc)) {
            // The placement is saved at once, while the window surely exists. Qt drops the queued
            // close if the window is deleted before it is delivered.
            if (auto* frame = dynamic_cast<IChildFrame*>(child))
                frame->SaveFramePlacement();
            // After the current command, as a posted close would.
            QMetaObject::invokeMethod(child, "close", Qt::QueuedConnection);
        }
    }
    // The pointer is compared and never dereferenced, so asking about a document that has already
    // gone is allowed. Null is ruled out first because it would match windows that show no
    // document.
    bool IsDocumentOpen(const CQuonDoc* doc) const override { return doc && !Children(doc).empty(); }
    int GetActiveFrameType() const override { return frame_.GetActiveFrameType(); }
    void RemoveFirstRecentFile() override { app_.RecentFileList().Remove(0); }
    std::string TempFolder() const override { return app_.JoinFolder(); }
    void SlidePositionChanged() override
    {
        if (!compose_.Slide().IsActive())
            return;
        // The text is written only while the slide list is active; otherwise the bar keeps what it
        // shows. The edit field needs at least one file to be usable.
        frame_.SetSlidePositionText(QString::fromStdString(compose_.Slide().PositionText()));
        if (QLineEdit* edit = frame_.SlidePositionEdit())
            edit->setEnabled(compose_.Slide().GetCount() > 0);
    }
    void SetSlideOpening(bool opening) override { app_.SetSlideOpening(opening); }
    void ShowWaitCursor(bool busy) override
    {
        // Qt keeps override cursors on a stack, so each call with true needs one with false after
        // it, or the wait cursor stays.
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    }
    void UpdateToolDlgs(CQuonDoc& doc) override { doc.UpdateToolDlgs(0); }
    void CheckLostRecordings() override { app_.CheckLostRecordings(); }

private:
    // "Synthesize Waveform Files...": the files chosen, after the active document's own sources when the
    // check box asks to append, are joined into a new document; the appended-to document's windows close.
    void OnSynthesizeFiles()
    {
        AppSettings& settings = app_.Settings();
        IOpenDocument* active = app_.GetActiveDocument();
        CQuonDoc* doc = active ? active->GetQuonDoc() : nullptr;
        CWaveFileLoadDlg dialog(LoadString(20400), &frame_);
        // The flag is added to those the dialog already has, as replacing them would lose its
        // defaults.
        dialog.SetFlags(dialog.GetFlags() | OFN_ALLOWMULTISELECT);
        dialog.setWindowTitle(QString::fromStdString(LoadString(20221)));
        dialog.SetFilterIndex(settings.WaveLoadFilterIndex);
        dialog.SetInitialDir(settings.WaveLoadFolder);
        // Appending needs an active document with room for at least one more source.
        dialog.SetSynthesisAllowed(doc && doc->ComposeCount < kComposeFileMax);
        dialog.SetSynthesizeCheck(settings.WaveComposeAppend);
        if (app_.RunFileDialog(dialog) != QDialog::Accepted)
            return;
        // A null appendTo means that the chosen files are joined on their own.
        CQuonDoc* appendTo = doc && dialog.GetSynthesizeCheck() ? doc : nullptr;
        const auto files = compose_.SynthesizeList(appendTo, dialog.GetPathNames());
        // Without a list nothing is opened, and the folder and filter settings stay as they were.
        if (!files)
            return;
        // The old document's windows close only after the new one has opened, so a failed
        // synthesis leaves the user's document in place.
        if (compose_.ComposeAndOpen(*files) && appendTo)
            CloseDocumentFrames(*appendTo);
        settings.WaveLoadFolder = dialog.GetCurrentDir();
        settings.WaveLoadFilterIndex = dialog.GetFilterIndex();
        // Without an active document the append choice had no meaning, so the stored one is kept.
        if (doc)
            settings.WaveComposeAppend = dialog.GetSynthesizeCheck();
    }

    // "Open Synthetic Project File...".
    void OnOpenProject()
    {
        AppSettings& settings = app_.Settings();
        CFileDlg dialog(true, "", "", OFN_HIDEREADONLY, LoadString(20058), &frame_);
        dialog.setWindowTitle(QString::fromStdString(LoadString(20220)));
        dialog.SetFilterIndex(settings.ProjectFileFilterIndex);
        dialog.SetInitialDir(settings.ProjectFileLoadFolder);
        if (app_.RunFileDialog(dialog) != QDialog::Accepted)
            return;
        // The folder and filter are stored before the open, so they are remembered even when the
        // project cannot be opened.
        settings.ProjectFileFilterIndex = dialog.GetFilterIndex();
        settings.ProjectFileLoadFolder = dialog.GetCurrentDir();
        app_.OpenProjectFile(dialog.GetPathName());
    }

    // A recent project that opens nothing any more leaves the list.
    void OnOpenRecentProject(int index)
    {
        const auto& paths = app_.RecentProjectList().Paths();
        if (index < 0 || index >= static_cast<int>(paths.size()))
            return;
        // This must be a copy: opening can reorder the list, and a reference into it would then
        // name another entry or none.
        const std::string path = paths[static_cast<std::size_t>(index)];
        if (!app_.OpenProjectFile(path)) {
            // The failed open may have moved it to the top.
            const auto& now = app_.RecentProjectList().Paths();
            // The entry is searched by its text, since the old index may be stale: a project
            // picked at 3 can now stand at 0, and removing 3 would drop a different one.
            const auto at = std::find(now.begin(), now.end(), path);
            if (at != now.end())
                app_.RecentProjectList().Remove(static_cast<int>(at - now.begin()));
        }
    }

    // The recent projects in place of the first project item: "&1 name", ...; the placeholder item,
    // disabled, while the list is empty.
    void FillRecentProjects(QMenu& menu)
    {
        QAction* first = frame_.Action(ID_PROJECT_MRU_FIRST);
        if (!first || !menu.actions().contains(first))
            return;
        // As with the recent files, the first item is the fixed anchor and the others are taken
        // out before the current ones go back in.
        for (int i = 1; i < kRecentProjectItems; ++i)
            if (QAction* a = frame_.Action(ID_PROJECT_MRU_FIRST + i))
                menu.removeAction(a);
        const CRecentFileList& list = app_.RecentProjectList();
        const int count = std::min(static_cast<int>(list.Paths().size()), kRecentProjectItems);
        if (count == 0) {
            first->setText(QStringLiteral("Recent Synthetic Project Files"));
            first->setEnabled(false);
            return;
        }
        const QList<QAction*> items = menu.actions();
        const qsizetype at = items.indexOf(first);
        // Null when the first item ends the menu; insertAction then appends. Because each item
        // goes in before the same neighbour, they end up in list order.
        QAction* before = at + 1 < items.size() ? items[at + 1] : nullptr;
        for (int i = 0; i < count; ++i) {
            QAction* item = frame_.Action(ID_PROJECT_MRU_FIRST + i);
            item->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QString::fromStdString(list.DisplayName(i))));
            item->setEnabled(true);
            if (i > 0)
                menu.insertAction(before, item);
        }
    }

    // The slide bar's context menus: modes, folder and file number; with Shift or Ctrl the sort menu.
    void CreateSlideMenus()
    {
        for (const auto& t : kSlideMenuTexts)
            if (QAction* a = frame_.Action(t.id))
                a->setText(QString::fromLatin1(t.text));
        // Both menus are children of the frame, so this object does not delete them.
        slideMenu_ = new QMenu(&frame_);
        slideMenu_->setObjectName(QStringLiteral("slideBarMenu"));
        // A 0 in this list and in the sort list stands for a separator, so it must not be used as
        // a command id here.
        const int slideItems[] = {ID_SLIDE_NORMAL_MODE, ID_SLIDE_FIX_MODE, 0, ID_SLIDE_BROWSE_FOLDER, ID_SLIDE_FILE_NUMBER};
        for (int id : slideItems) {
            if (id == 0)
                slideMenu_->addSeparator();
            else
                slideMenu_->addAction(frame_.Action(id));
        }
        sortMenu_ = new QMenu(&frame_);
        sortMenu_->setObjectName(QStringLiteral("slideSortMenu"));
        QMenu* sort = sortMenu_->addMenu(QStringLiteral("&Sort"));
        const int sortItems[] = {ID_SLIDE_SORT_NONE, ID_SLIDE_SORT_NAME,      ID_SLIDE_SORT_TYPE,      ID_SLIDE_SORT_DATE,
                                 0,                  ID_SLIDE_SORT_ASCENDING, ID_SLIDE_SORT_DESCENDING};
        for (int id : sortItems) {
            if (id == 0)
                sort->addSeparator();
            else
                sort->addAction(frame_.Action(id));
        }
        // Check marks and enabled states are brought up to date as the slide menu or the Sort
        // submenu opens.
        for (QMenu* menu : {slideMenu_, sort})
            connect(menu, &QMenu::aboutToShow, this, [this] { frame_.UpdateCommandUI(); });
        if (QToolBar* bar = frame_.SlideBar()) {
            // With this policy Qt emits the signal below instead of showing a menu of its own.
            bar->setContextMenuPolicy(Qt::CustomContextMenu);
            // The signal gives a point inside the bar, while popup wants a screen position.
            connect(bar, &QWidget::customContextMenuRequested, this,
                    [this, bar](const QPoint& at) { ShowSlideMenu(bar->mapToGlobal(at)); });
        }
    }

    void ShowSlideMenu(const QPoint& globalPos)
    {
        // The frame's keyState hook takes precedence when it is set; otherwise the keyboard is
        // asked directly for the keys held at this moment.
        const Qt::KeyboardModifiers keys = frame_.keyState ? frame_.keyState() : QGuiApplication::queryKeyboardModifiers();
        QMenu* menu = keys & (Qt::ShiftModifier | Qt::ControlModifier) ? sortMenu_ : slideMenu_;
        frame_.UpdateCommandUI();
        menu->popup(globalPos);
    }

    // The frame's runDialog hook can stand in for the modal loop; without it the dialog runs
    // itself. True means accepted in both cases.
    bool Run(QDialog& dialog) { return frame_.runDialog ? frame_.runDialog(dialog) : dialog.exec() == QDialog::Accepted; }

    // "File Number...": opens the file of the number chosen.
    void OnFileNumber()
    {
        CInputNumDlg dialog(&frame_);
        dialog.caption = QString::fromStdString(LoadString(20205));
        dialog.minimum = 1;
        dialog.maximum = compose_.Slide().GetCount();
        // People count from 1 and the list from 0: at index 2 the box shows 3, and entering 5
        // opens index 4.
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
        // An accepted dialog can still have an empty selection, on which front() would be
        // undefined.
        if (Run(dialog) && !dialog.selectedFiles().isEmpty())
            compose_.SetSlideFolder(dialog.selectedFiles().front().toStdString());
    }

    // Collects the windows that show this document; callers must not pass null, which would match
    // windows without one. A frame without a document area gives an empty list.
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

    // Members are initialised in the order of declaration, so both references are valid before
    // compose_ is built with this object as its host. Keep them ahead of it.
    CQuonApp& app_;
    CMainFrame& frame_;
    CComposeSlide compose_;
    std::function<void(const IOpenDocument&)> previousOpened_;
    QMenu* slideMenu_ = nullptr;
    QMenu* sortMenu_ = nullptr;
};

}  // namespace

void WireComposeSlide(CQuonApp& app, CMainFrame& frame)
{
    // The pointer is not kept because the frame, as the parent, deletes the object.
    new CComposeSlideWiring(app, frame);
}

}  // namespace quon

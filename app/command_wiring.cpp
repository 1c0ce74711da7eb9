/*
 * Fills the main frame's command table, giving each id an action, an enabled test and, for some, a
 * checked test. The view handlers store no view; they look up the active time-axis or XY window
 * when called, so action and state follow the window that is active at that moment. Application
 * commands take the application's route, while view commands go straight to the view. The print
 * engine's callbacks and the frame's close hook are set here too, and the recent-file menus are
 * refilled each time they are about to open.
 */
#include "app/command_wiring.h"

#include "print/prt_graph.h"

#include "app/logging_print_wiring.h"
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "common/file_path.h"
#include "ports/capture_services.h"
#include "views/wave/wave_view.h"
#include "views/xy/xy_view.h"

#include <QMdiSubWindow>
#include <QMenu>

#include <algorithm>
#include <memory>
#include <set>

namespace quon {
namespace {

// The item ids are taken as consecutive from ID_FILE_MRU_FILE1, so this many ids must be free from
// there on.
constexpr int kRecentFileItems = 16;

// Commands the application or the active document answer, and whether their items carry a check mark.
constexpr struct {
    int id;
    bool checkable;
} kRoutedCommands[] = {
    {ID_OPEN_WAVEFORM_FILE, false},
    {ID_PRINTER_SETUP, false},
    {ID_PAGE_SETUP, false},
    {ID_DETAIL_PRINT_SETUP, false},
    {ID_DETAIL_PRINT_SETUP_WAVE, false},
    {ID_DETAIL_PRINT_SETUP_XY, false},
    {ID_HELP, false},
    {ID_AUTO_LOAD_SETTING, true},
    {ID_AUTO_SAVE_SETTING, true},
    {ID_AUTO_LOAD_CALC_SETTING, true},
    {ID_RESTORE_GAGE_SETTING, true},
    {ID_CLEAR_MRU_LIST, false},
    {ID_OPEN_PENDING_FILE, false},
    {ID_SYNC_MODE, true},
    {ID_VIEW_WAVE, false},
    {ID_VIEW_LOGGING, false},
    {ID_VIEW_XY, false},
    {ID_VIEW_FFT, false},
    {ID_DOC_UNUSED, false},
    {ID_OVERWRITE, false},
    {ID_CH_SETTINGS, false},
    {ID_LOAD_WAVE_SETTING, false},
    {ID_SAVE_PROJECT_FILE, false},
    {ID_SHOW_GPS_POSITION, false},
};

// The recent files in place of the first recent-file item: "&1 name", "&2 name", ...; the placeholder
// item, disabled, while the list is empty.
void FillRecentItems(CQuonApp& app, CMainFrame& frame, QMenu& menu)
{
    // The first item stays in the menu for good and marks the place of the list; a menu without it
    // is left alone.
    QAction* first = frame.Action(ID_FILE_MRU_FILE1);
    if (!first || !menu.actions().contains(first))
        return;
    // The list may have shrunk or changed order since the last opening, so the further items are
    // taken out and put back. removeAction does not delete them, and the frame can hand them out
    // again.
    for (int i = 1; i < kRecentFileItems; ++i)
        if (QAction* a = frame.Action(ID_FILE_MRU_FILE1 + i))
            menu.removeAction(a);
    const auto& paths = app.RecentFileList().Paths();
    if (paths.empty()) {
        first->setText(QStringLiteral("Recent Waveform Files"));
        first->setEnabled(false);
        return;
    }
    // With the items Open, first, Exit this becomes Exit, and inserting items 2 and 3 before it in
    // turn gives Open, first, 2, 3, Exit. It stays null when the first item is the last of the
    // menu, and insertAction then appends.
    QAction* before = nullptr;
    const QList<QAction*> items = menu.actions();
    const qsizetype at = items.indexOf(first);
    if (at + 1 < items.size())
        before = items[at + 1];
    for (int i = 0; i < static_cast<int>(paths.size()) && i < kRecentFileItems; ++i) {
        QAction* item = frame.Action(ID_FILE_MRU_FILE1 + i);
        // The number is filled in before the path, so a path that holds text such as %1 is not
        // taken for a place marker.
        item->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QString::fromStdString(paths[i])));
        item->setEnabled(true);
        if (i > 0)
            menu.insertAction(before, item);
    }
}

// The capture command's view of the application: its capture settings and save dialogs.
class AppCaptureHost final : public ICaptureHost {
public:
    explicit AppCaptureHost(CQuonApp& app) : app_(app) {}
    CaptureSettings GetCaptureSettings() const override
    {
        const AppSettings& s = app_.Settings();
        // The values are passed by position, so they must keep the order in which CaptureSettings
        // takes them.
        return {s.CaptureDevice, s.CaptureMethod, s.CaptureMetaColor};
    }
    std::string AskEmfFileName(const std::string& fileTitle) override { return app_.AskEmfFileName(fileTitle, false); }
    std::string AskBitmapFileName(const std::string& fileTitle) override
    {
        return app_.AskBitmapFileName(fileTitle, false);
    }

private:
    CQuonApp& app_;
};

// Graph Settings (Ctrl+G) and Synthesis Range (Ctrl+Shift+Z) of the active XY window; Graph Settings of
// the active time-axis pane when a time-axis window is active.
template <class WaveLookup, class XyLookup>
void ConnectXyDialogCommands(CMainFrame& frame, WaveLookup activeWaveView, XyLookup activeXyView)
{
    for (const int id : {ID_GRAPH_SETTINGS, ID_SYNTHESIS_RANGE}) {
        frame.SetCommandHandler(
            id,
            [activeWaveView, activeXyView, id] {
                // The XY window is asked first. A time-axis pane answers Graph Settings alone, so
                // Synthesis Range does nothing there.
                if (CXyView* xy = activeXyView())
                    id == ID_GRAPH_SETTINGS ? xy->OnGraphSettings() : xy->OnSynthRangeSettings();
                else if (CWaveView* view = activeWaveView(); view && id == ID_GRAPH_SETTINGS)
                    view->OnViewCommand(id);
            },
            [activeWaveView, activeXyView, id] {
                // An XY window without a document disables both commands and does not fall through
                // to the time-axis pane.
                if (const CXyView* xy = activeXyView())
                    return xy->GetDocument() != nullptr;
                CWaveView::CommandState s;
                const CWaveView* view = activeWaveView();
                // The order of the tests matters: OnUpdateViewCommand fills s, and s.enabled is
                // read only after that.
                return id == ID_GRAPH_SETTINGS && view && view->OnUpdateViewCommand(id, s) && s.enabled;
            });
    }
}

}  // namespace

// The handlers keep references to both arguments, so the application must outlive the frame's
// command table.
void ConnectAppCommands(CQuonApp& app, CMainFrame& frame)
{
    for (const auto& c : kRoutedCommands) {
        const int id = c.id;
        // Stays empty for ids whose items carry no check mark.
        std::function<bool()> checked;
        if (c.checkable)
            checked = [&app, id] {
                // Each query starts from a fresh CmdUI, so no state is left over from another
                // command or an earlier query.
                CmdUI ui;
                app.RouteUpdateCommand(id, ui);
                return ui.checked;
            };
        frame.SetCommandHandler(
            id, [&app, id] { app.RouteCommand(id); },
            [&app, id] {
                CmdUI ui;
                app.RouteUpdateCommand(id, ui);
                return ui.enabled;
            },
            checked);
    }
    for (int i = 0; i < kRecentFileItems; ++i) {
        const int id = ID_FILE_MRU_FILE1 + i;
        // With three recent files the handlers for i = 0 to 2 are enabled and the other thirteen
        // are not; the list is read at each query, so it may change freely after wiring.
        frame.SetCommandHandler(id, [&app, id] { app.OnCommand(id); },
                                [&app, i] { return i < static_cast<int>(app.RecentFileList().Paths().size()); });
    }
    std::vector<QMenu*> recentMenus = frame.TopMenus(QStringLiteral("&File"));
    recentMenus.insert(recentMenus.end(), {frame.DropDownMenu(254), frame.ContextMenu(0)});
    for (QMenu* menu : recentMenus) {
        if (!menu)
            continue;
        // Filling on aboutToShow gives each opening the current list. The menu is also the context
        // object, so the connection ends with it.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [&app, &frame, menu] { FillRecentItems(app, frame, *menu); });
    }
    // The handler below holds its own share of the host, which keeps it alive after this function
    // returns.
    auto captureHost = std::make_shared<AppCaptureHost>(app);
    // These lookups are copied into the handlers and run on each call, because the active window
    // changes. The cast gives null when no such window is active, and the handlers test for that.
    const auto activeWaveView = [&frame] { return dynamic_cast<CWaveView*>(frame.GetActiveWaveView()); };
    const auto activeXyView = [&frame] { return dynamic_cast<CXyView*>(frame.GetActiveXyView()); };
    frame.SetCommandHandler(
        ID_CAPTURE,
        [captureHost, activeWaveView, activeXyView] {
            if (CXyView* xy = activeXyView())
                xy->OnCapture(*captureHost);
            else if (CWaveView* view = activeWaveView())
                view->OnCapture(*captureHost);
        },
        [activeWaveView, activeXyView] { return activeWaveView() != nullptr || activeXyView() != nullptr; });
    // Screen print and its preview of the active time-axis pane or XY window: its own image on one page.
    for (const int id : {ID_SCREEN_PRINT, ID_SCREEN_PRINT_PREVIEW})
        frame.SetCommandHandler(
            id,
            [activeWaveView, activeXyView, id] {
                // The view calls are the same as for detail print below; the argument false asks
                // for the screen form and true for the detail form.
                const bool print = id == ID_SCREEN_PRINT;
                if (CXyView* xy = activeXyView())
                    print ? xy->OnFilePrint(false) : xy->OnFilePrintPreview(false);
                else if (CWaveView* view = activeWaveView())
                    print ? view->OnFilePrint(false) : view->OnFilePrintPreview(false);
            },
            [activeWaveView, activeXyView] { return activeWaveView() != nullptr || activeXyView() != nullptr; });
    // Detail print and its preview of the active time-axis pane or XY window, and "&Meta files..." asking
    // with the application's metafile dialog.
    if (auto* engine = dynamic_cast<CPrtGraph*>(&app.PrintEngine())) {
        // These callbacks need a CPrtGraph. With another engine they are skipped, but the detail
        // print commands further down are registered all the same.
        engine->SetAskMetaFileName([&app](const std::string& proposed) { return app.AskEmfFileName(proposed, false); });
        // The detail print settings window prints, previews and sets up the printer through the main
        // window's own commands, and reads the cursors and channels of the active window.
        CPrtGraph::SettingsHost host;
        host.print = [&frame] { frame.OnCommand(ID_DETAIL_PRINT); };
        host.preview = [&frame] { frame.OnCommand(ID_DETAIL_PRINT_PREVIEW); };
        host.printerSetup = [&frame] { frame.OnCommand(ID_PRINTER_SETUP); };
        // Returns false without touching the four outputs when no time-axis pane is active, so a
        // caller must test the result before reading them.
        host.waveCursors = [activeWaveView](bool& aShown, bool& bShown, long long& a, long long& b) {
            const CWaveView* view = activeWaveView();
            if (!view)
                return false;
            const IPrintViewSource& source = view->PrintSource();
            aShown = source.IsCursorShown(0);
            bShown = source.IsCursorShown(1);
            // Cursor positions are made relative to the start of the display: a cursor at 1500 in
            // a display that starts at 1000 gives 500. A cursor left of the display gives a
            // negative value.
            a = source.GetTimeCursor(0) - source.GetDisplayFirst();
            b = source.GetTimeCursor(1) - source.GetDisplayFirst();
            return true;
        };
        host.analogChannels = [activeWaveView, activeXyView] {
            std::vector<std::pair<int, std::string>> channels;
            const CXyView* xy = activeXyView();
            // An active XY window decides alone: if it has no document, the list is empty even
            // when a time-axis pane could supply one.
            const CQuonDoc* doc = xy ? xy->GetDocument() : activeWaveView() ? activeWaveView()->GetDocument() : nullptr;
            if (!doc)
                return channels;
            const CWaveHeadInfo& header = doc->Header(0);
            // The channel index travels with the name because unsaved channels are skipped: if
            // just 0 and 3 are saved, the pairs carry 0 and 3, not 0 and 1.
            for (int ch = 0; ch < kPrintAnalogChCount; ++ch)
                if (header.IsAnalogChannelSaved(ch))
                    channels.emplace_back(ch, header.GetAnalogChannelName(0, ch, 0));
            return channels;
        };
        // The host is moved away here, so its callbacks must all be set before this line.
        engine->SetSettingsHost(std::move(host));
    }
    for (const int id : {ID_DETAIL_PRINT, ID_DETAIL_PRINT_PREVIEW})
        frame.SetCommandHandler(
            id,
            [activeWaveView, activeXyView, id] {
                const bool print = id == ID_DETAIL_PRINT;
                if (CXyView* xy = activeXyView())
                    print ? xy->OnFilePrint(true) : xy->OnFilePrintPreview(true);
                else if (CWaveView* view = activeWaveView())
                    print ? view->OnFilePrint(true) : view->OnFilePrintPreview(true);
            },
            [activeWaveView, activeXyView] { return activeWaveView() != nullptr || activeXyView() != nullptr; });
    // Template Load and Save of the active time-axis pane or XY window.
    for (const int id : {ID_TEMPLATE_LOAD, ID_TEMPLATE_SAVE})
        frame.SetCommandHandler(
            id,
            [activeWaveView, activeXyView, id] {
                const bool load = id == ID_TEMPLATE_LOAD;
                // Here the time-axis pane is asked before the XY window. The auto-load state and
                // action below use the same order, so that the check mark and the command concern
                // the same view.
                if (CWaveView* view = activeWaveView())
                    load ? view->OnTemplateLoad() : view->OnTemplateSave();
                else if (CXyView* xy = activeXyView())
                    load ? xy->OnTemplateLoad() : xy->OnTemplateSave();
            },
            [activeWaveView, activeXyView] { return activeWaveView() != nullptr || activeXyView() != nullptr; });
    const auto autoLoadState = [activeWaveView, activeXyView] {
        if (const CWaveView* view = activeWaveView()) {
            // The time-axis view has a state type of its own, which is turned into the shared one
            // so that both branches return the same type.
            const CWaveView::CommandState s = view->TemplateAutoLoadState();
            return CommandState{s.enabled, s.checked};
        }
        if (const CXyView* xy = activeXyView())
            return xy->TemplateAutoLoadState();
        return CommandState{false, false};
    };
    frame.SetCommandHandler(
        ID_TEMPLATE_AUTO_LOAD,
        [activeWaveView, activeXyView] {
            if (CWaveView* view = activeWaveView())
                view->OnTemplateAutoLoad();
            else if (CXyView* xy = activeXyView())
                xy->OnTemplateAutoLoad();
        },
        [autoLoadState] { return autoLoadState().enabled; }, [autoLoadState] { return autoLoadState().checked; });
    // The views' own commands (cursors, zoom, display settings, channels, comments, pairs) go to the active
    // XY window when it answers them, else to the active time-axis pane.
    const std::vector<int>& waveIds = CWaveView::ViewCommandIds();
    const std::vector<int>& xyIds = CXyView::XyCommandIds();
    // The set merges both lists, so an id that both views know gets one handler instead of two
    // competing ones.
    std::set<int> viewIds(waveIds.begin(), waveIds.end());
    viewIds.insert(xyIds.begin(), xyIds.end());
    for (const int id : viewIds) {
        // Membership is worked out once here and captured by value; the handlers do not need the
        // lists later.
        const bool wave = std::find(waveIds.begin(), waveIds.end(), id) != waveIds.end();
        const bool xyCommand = std::find(xyIds.begin(), xyIds.end(), id) != xyIds.end();
        const auto state = [activeWaveView, activeXyView, id, wave, xyCommand] {
            // While an XY window is active, an id it does not answer is reported as disabled, even
            // if a time-axis pane would know it. The action below makes the same choice.
            if (const CXyView* xy = activeXyView()) {
                CommandState s;
                if (xyCommand && xy->OnUpdateXyCommand(id, s))
                    return CWaveView::CommandState{s.enabled, true, s.checked};
                return CWaveView::CommandState{false, false, false};
            }
            CWaveView::CommandState s;
            const CWaveView* view = activeWaveView();
            // The call to OnUpdateViewCommand comes before s is chosen as the result, so the
            // returned state is the filled one.
            return wave && view && view->OnUpdateViewCommand(id, s) ? s : CWaveView::CommandState{false, false, false};
        };
        std::function<bool()> checked;
        // One handler may serve both views, so a check mark in either of them is enough to need
        // the test.
        if ((wave && CWaveView::IsViewCheckedCommand(id)) || (xyCommand && CXyView::IsXyCheckedCommand(id)))
            checked = [state] { return state().checked; };
        frame.SetCommandHandler(
            id,
            [activeWaveView, activeXyView, id, wave, xyCommand] {
                if (CXyView* xy = activeXyView()) {
                    if (xyCommand)
                        xy->OnXyCommand(id);
                } else if (CWaveView* view = activeWaveView(); view && wave) {
                    view->OnViewCommand(id);
                }
            },
            [state] { return state().enabled; }, checked);
    }
    ConnectXyDialogCommands(frame, activeWaveView, activeXyView);
    ConnectLoggingPrintCommands(app, frame);
    // WireComposeSlide assigns the same hook, so the one that runs later decides how a document's
    // windows are closed. A window that is no document window is ignored here.
    frame.closeDocumentFrames = [&app](QMdiSubWindow* child) {
        if (auto* docFrame = dynamic_cast<IDocumentFrame*>(child))
            app.CloseDocumentFrames(docFrame->GetDocument());
    };
}

}  // namespace quon

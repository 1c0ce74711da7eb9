/*
 * Builds the program's main window around an MDI area and sends commands from menus, bars and keys
 * through one table. Each action made by AddAction() carries a command id; triggering it calls
 * OnCommand(), which finds the handler of that id, runs it and then refreshes the state of all
 * actions. LoadFrame() builds the parts in a fixed order, since menus and bars take actions that
 * must exist already. An application-wide event filter takes some keys before Qt's shortcuts see
 * them. closeEvent() runs the exit: the question, the sub-windows and the settings in the profile.
 */
#include "app/main_frame.h"

#include "app/about_dlg.h"
#include "app/core/main_frame_texts.h"
#include "app/quon_app.h"
#include "common/date_time.h"
#include "common/end_signal_mask.h"
#include "common/locale.h"
#include "common/profile_values.h"
#include "platform/command_icons.h"
#include "platform/status_bar_ex.h"
#include "platform/system_helpers.h"
#include "platform/tool_bar_ex.h"
#include "platform/window_placement.h"
#include "print/print_preview_wnd.h"
#include "ports/xy_view_services.h"
#include "resources/icons/line_icons.h"
#include "resources/string_table.h"
#include "tools/tool_dlg_factory.h"
#include "views/logging/logging_child_frame.h"
#include "views/wave/wave_capture_dlg.h"
#include "views/xy/xy_child_frame.h"
#include "views/xy/xy_status_bar.h"
#include "views/xy/xy_tool_bar.h"

#include <type_traits>

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>

namespace quon {
namespace {

constexpr int kMainToolBarId = 80;
constexpr int kStatusBarId = 0xE801;  // the frame's status bar child id
constexpr int kSlideBarTemplate = 311;
constexpr const char* kMain = "Main";
constexpr const char* kProgramTitle = "TAVIK Quonview for 6121";

// The keys that record which tool windows were open, in ToolDlgIndex order.
constexpr const char* kShowKeys[kToolDlgCount] = {"ShowCsrDlg",  "ShowVoltCsrDlg", "ShowRangeDlg", "ShowInfoDlg",
                                                  "ShowSearchDlg", "ShowCalcDlg",  "ShowChSetDlg", "ShowXySetDlg"};

// Fills a menu from command ids, 0 for a separator.
void AddMenuItems(QMenu* menu, std::initializer_list<int> ids, const std::function<QAction*(int)>& actionFor)
{
    for (int id : ids) {
        if (id == 0)
            menu->addSeparator();
        else
            menu->addAction(actionFor(id));
    }
}

// The texts of commands whose items only the context menus and the slide bar show (the menu bars' items
// have theirs in their tables).
struct CommandText {
    int id;
    const char* text;
};

constexpr CommandText kCommandTexts[] = {
    {ID_AUTO_LOAD_SETTING, "Automatically &Load Settings File"},
    {ID_AUTO_SAVE_SETTING, "Automatically &Save Settings File"},
    {ID_AUTO_LOAD_CALC_SETTING, "Automatically Load &Calculation Settings File"},
    {ID_RESTORE_DLG_STATE, "&Restore Settings Dialog boxes"},
    {ID_LAYERED_DLG, "&Translucent Dialog boxes"},
    {ID_LAYERED_DENSITY, "Set &Densities for Translucency Dialog boxes..."},
    {ID_RESTORE_GAGE_SETTING, "&Restore Gauge Settings"},
    {ID_CLEAR_MRU_LIST, "&Clear Most Recent Used File List"},
    {ID_SYNC_MODE, "&Sync Mode"},
    {ID_SLIDE_BAR_PREV, "<<"},
    {ID_SLIDE_BAR_NEXT, ">>"},
    {ID_SLIDE_BAR_UPDATE, "Update"},
};

// The toolbar's buttons in order (0 a separator), with their tool-tip names.
struct ToolButton {
    int id;
    const char* tip;
};

constexpr ToolButton kToolButtons[] = {
    {ID_OPEN_WAVEFORM_FILE, "Open Waveform"},
    {ID_SAVE_CSV_ALL, "Convert All"},
    {ID_SAVE_CSV_CURSORS, "Convert Between Cursors"},
    {ID_BATCH_CONVERT, "Batch conversion"},
    {0, nullptr},
    {ID_TEMPLATE_AUTO_LOAD, "Automatically Load Template File"},
    {ID_TEMPLATE_LOAD, "Load Template File"},
    {ID_TEMPLATE_SAVE, "Save Template File"},
    {0, nullptr},
    {ID_SCREEN_PRINT, "Screen Print"},
    {ID_DETAIL_PRINT, "Waveform Detail Print"},
    {0, nullptr},
    {ID_VIEW_WAVE, "New Waveform Window"},
    {ID_VIEW_LOGGING, "New Logging Window"},
    {ID_VIEW_XY, "New XY Window"},
    {ID_VIEW_FFT, "Create new FFT window"},
    {0, nullptr},
    {ID_CSR_DLG, "Time-Axis Cursor"},
    {ID_VOLT_CSR_DLG, "Volt Cursor"},
    {ID_XY_CSR_DLG, "XY Cursor"},
    {ID_RNG_CSR_DLG, "Section Cursor"},
    {ID_INFO_DLG, "Waveform Info"},
    {ID_SRCH_DLG, "Search"},
    {ID_CALC_DLG, "Calculation"},
    {ID_CH_SET_DLG, "Waveform Operations"},
    {0, nullptr},
    {ID_EXECUTE_TOOL, "Execute Tool"},
    {0, nullptr},
    {ID_APP_EXIT, "Exit"},
};

// One accelerator: key, modifiers, command.
struct Accelerator {
    int key;
    Qt::KeyboardModifiers mods;
    int id;
};

// Builds the keys as a list of rows. A command may have several, as ID_SLIDE_NEXT_FILE has with
// Ctrl+J and Alt+Right, and CreateAccelerators() gathers them by id. A key must stand for one
// command only: Qt treats a shortcut held by two enabled actions as ambiguous and triggers
// neither.
std::vector<Accelerator> AcceleratorTable()
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
    std::vector<Accelerator> t;
    // Qt numbers the digit keys in sequence, so i = 4 gives Ctrl+5 and ID_RUN_TOOL_FIRST + 4. The
    // ids of such a group must stay consecutive in the same way.
    for (int i = 0; i < 5; ++i)
        t.push_back({Qt::Key_1 + i, ctrl, ID_RUN_TOOL_FIRST + i});
    for (int i = 0; i < 8; ++i)
        t.push_back({Qt::Key_1 + i, alt, ID_UNIT_TOGGLE_FIRST + i});
    const std::pair<char, int> ctrlLetters[] = {
        {'B', ID_BATCH_CONVERT},      {'C', ID_CAPTURE},      {'D', ID_ZOOM_OUT},
        {'E', ID_ZOOM_IN},            {'F', ID_SRCH_DLG},     {'G', ID_GRAPH_SETTINGS},
        {'H', ID_CH_SETTINGS},        {'I', ID_INFO_DLG},     {'J', ID_SLIDE_NEXT_FILE},
        {'K', ID_SLIDE_PREV_FILE},    {'L', ID_VIEW_LOGGING}, {'M', ID_CALC_DLG},
        {'N', ID_CH_SET_DLG},         {'O', ID_OPEN_WAVEFORM_FILE}, {'P', ID_SCREEN_PRINT},
        {'Q', ID_APP_EXIT},           {'R', ID_RNG_CSR_DLG},  {'S', ID_SAVE_CSV_ALL},
        {'T', ID_CSR_DLG},            {'U', ID_VOLT_CSR_DLG}, {'V', ID_SCREEN_PRINT_PREVIEW},
        {'W', ID_VIEW_WAVE},          {'X', ID_VIEW_XY},      {'Y', ID_XY_CSR_DLG},
        {'Z', ID_SET_DISPLAY_RANGE}};
    // The letter's character code serves as the key: Qt::Key_A to Qt::Key_Z have the codes of the
    // capital letters, so the tables must hold capitals. A small 'b' would name no letter key.
    for (const auto& [letter, id] : ctrlLetters)
        t.push_back({letter, ctrl, id});
    const std::pair<char, int> ctrlShiftLetters[] = {
        {'J', ID_SLIDE_END},        {'K', ID_SLIDE_BEGIN},          {'O', ID_SYNTHESIZE_FILES},
        {'P', ID_DETAIL_PRINT},     {'S', ID_SAVE_CSV_CURSORS},     {'V', ID_DETAIL_PRINT_PREVIEW},
        {'Z', ID_SYNTHESIS_RANGE}};
    for (const auto& [letter, id] : ctrlShiftLetters)
        t.push_back({letter, ctrl | shift, id});
    const std::pair<char, int> altLetters[] = {
        {'A', ID_SHOW_ALL_CH},       {'D', ID_TIME_WHOLE},        {'G', ID_GAUGE_GROW},
        {'H', ID_HIDE_ALL_CH},       {'J', ID_SLIDE_FILE_NUMBER}, {'O', ID_OPEN_PROJECT_FILE},
        {'P', ID_LOGGING_PRINT},     {'V', ID_LOGGING_PRINT_PREVIEW}};
    for (const auto& [letter, id] : altLetters)
        t.push_back({letter, alt, id});
    t.push_back({'G', shift | alt, ID_GAUGE_SHRINK});
    t.push_back({Qt::Key_Left, alt, ID_SLIDE_PREV_FILE});
    t.push_back({Qt::Key_Right, alt, ID_SLIDE_NEXT_FILE});
    t.push_back({Qt::Key_Up, alt, ID_SLIDE_BEGIN});
    t.push_back({Qt::Key_Down, alt, ID_SLIDE_END});
    t.push_back({Qt::Key_F1, {}, ID_HELP});
    t.push_back({Qt::Key_F5, {}, ID_REFRESH});
    t.push_back({Qt::Key_F6, {}, ID_NEXT_PANE});
    t.push_back({Qt::Key_F6, shift, ID_PREV_PANE});
    t.push_back({Qt::Key_F4, ctrl | alt, ID_WINDOW_CLOSE_ALL});
    // The keypad modifier keeps these apart from the digit row: Alt+1 there is
    // ID_UNIT_TOGGLE_FIRST, while Alt+1 on the keypad is ID_DIVIDE_11. Here i = 7 gives keypad 8
    // with ID_DIVIDE_1 + 7; 9 and 0 have rows of their own below.
    for (int i = 0; i < 8; ++i)
        t.push_back({Qt::Key_1 + i, ctrl | pad, ID_DIVIDE_1 + i});
    t.push_back({Qt::Key_0, ctrl | pad, ID_DIVIDE_10});
    t.push_back({Qt::Key_9, ctrl | pad, ID_DIVIDE_9});
    t.push_back({Qt::Key_1, alt | pad, ID_DIVIDE_11});
    for (int i = 0; i < 5; ++i)
        t.push_back({Qt::Key_2 + i, shift | alt | pad, ID_DIVIDE_12 + i});
    return t;
}

}  // namespace

// Sets only the functions and the folder that the frame works with; no bar, menu or action exists
// until LoadFrame(). An empty factory falls back to MakeToolDlg.
CMainFrame::CMainFrame(CQuonApp& app, ToolDlgFactory makeToolDlg) : m_app(app), m_makeToolDlg(std::move(makeToolDlg))
{
    setObjectName(QStringLiteral("QuonMainFrameWndClass"));
    if (!m_makeToolDlg)
        m_makeToolDlg = MakeToolDlg;
    runDialog = [](QDialog& dialog) { return dialog.exec() == QDialog::Accepted; };
    // The program's folder is read-only once installed: the user's own files go to the data folder.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    userDataFolder = (data.isEmpty() ? QDir::homePath() : data).toStdString() + "/";
    keyState = [] { return QGuiApplication::queryKeyboardModifiers(); };
    startProgram = [](const QString& program, const QString& parameters, const QString& folder) {
        // A named object, so that it lives until the lambda returns and covers the start; an
        // unnamed one would be gone before startDetached() runs.
        const StartingProgramMask mask;
        // splitCommand() keeps double-quoted text together: the parameters "a b" c arrive as two
        // arguments, a b and c.
        return QProcess::startDetached(program, QProcess::splitCommand(parameters), folder);
    };
}

CMainFrame::~CMainFrame()
{
    // Removed before anything is taken down: destroying the tool windows below still sends events,
    // and the application-wide filter would handle them in a frame that is going away.
    qApp->removeEventFilter(this);
    // The MDI area outlives this part of the frame: its signals must no longer reach the command table.
    if (m_mdiArea) {
        disconnect(m_mdiArea, nullptr, this, nullptr);
        m_mdiArea->viewport()->removeEventFilter(this);
    }
    // The tool windows are children of the frame; they go first, while the frame is whole.
    for (auto& dlg : m_toolDlgs)
        dlg.reset();
}

// ---- Creation ----

bool CMainFrame::LoadFrame()
{
    setWindowTitle(QString::fromLatin1(kProgramTitle));
    // The program's icon also marks its message boxes and its entry in the task switcher.
    QApplication::setWindowIcon(AppIcon());
    setWindowIcon(QApplication::windowIcon());
    Rect r;
    if (GetProfileRect(m_app.GetProfile(), kMain, "WindowRect", r))
        setGeometry(r.left, r.top, r.Width(), r.Height());
    else
        resize(1024, 720);

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->setBackground(QColor(128, 128, 128));
    setCentralWidget(m_mdiArea);
    m_mdiArea->viewport()->installEventFilter(this);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* child) {
        // A null child means that no sub-window is active any more. m_lastActiveChild then keeps
        // the previous one, which RestoreActiveChild() needs when the frame becomes active again.
        if (child) {
            m_lastActiveChild = child;
            // A maximised sub-window writes its title into ours as it changes, and its own idea of our title
            // back on restoring: ours is put right after it.
            const auto queued = static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection);
            // This runs on each activation of the same child; the unique flag stops a second
            // connection, which would update the title twice for one change.
            connect(child, &QWidget::windowTitleChanged, this, &CMainFrame::UpdateFrameTitle, queued);
            connect(child, &QMdiSubWindow::windowStateChanged, this, &CMainFrame::UpdateFrameTitle, queued);
        }
        UpdateFrameTitle();
        QMetaObject::invokeMethod(this, &CMainFrame::UpdateFrameTitle, Qt::QueuedConnection);
        UpdateCommandUI();
        // After the activation has settled: a window that closes reports its successor (or none) first.
        QMetaObject::invokeMethod(this, &CMainFrame::UpdateMenuBar, Qt::QueuedConnection);
        QMetaObject::invokeMethod(this, &CMainFrame::FollowActiveChild, Qt::QueuedConnection);
    });
    setAcceptDrops(true);

    // The order matters. Accelerators, menus and bars fetch or add actions by id; the toolbar
    // hangs the drop-down menus made by CreateMenus() on its buttons; and the enable and check
    // functions registered here look at the bars, so nothing may call UpdateCommandUI() before the
    // bars are there.
    CreateActions();
    CreateAccelerators();
    RegisterOwnHandlers();
    CreateMenus();
    CreateContextMenus();
    if (!CreateToolBar() || !CreateSlideBar() || !CreateStatusBar())
        return false;
    ReadFrameSettings();
    // Installed after the bars: the filter refreshes the commands on key events, and their check
    // functions ask the toolbar and the status bar, which have to exist by then.
    qApp->installEventFilter(this);
    UpdateCommandUI();
    return true;
}

// Returns the one action of an id, making it on the first call. Later calls ignore their text and
// tip, so whoever names a command first decides its text unless setText() is called on the action.
// The signal is tied to the id alone: OnCommand() looks the handler up when triggered, so an
// action may exist before its handler, or without one.
QAction* CMainFrame::AddAction(int id, const QString& text, const QString& tip)
{
    auto it = m_actions.find(id);
    if (it != m_actions.end())
        return it->second;
    auto* a = new QAction(text, this);
    a->setData(id);
    a->setObjectName(QString::number(id));
    a->setIconVisibleInMenu(false);
    if (!tip.isEmpty())
        a->setToolTip(tip);
    ApplyCommandIcon(*a, id);
    connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
    m_actions.emplace(id, a);
    return a;
}

void CMainFrame::CreateActions()
{
    // These come first, because AddAction() takes a text only when it makes the action; the
    // toolbar loop below falls back to the tool-tip name where no text is set yet.
    for (const CommandText& c : kCommandTexts)
        AddAction(c.id, QString::fromLatin1(c.text));
    for (const ToolButton& b : kToolButtons) {
        if (!b.id)
            continue;
        QAction* a = AddAction(b.id);
        a->setToolTip(QString::fromLatin1(b.tip));
        if (a->text().isEmpty())
            a->setText(QString::fromLatin1(b.tip));
    }
    for (int n = 0; n < kExternalToolCount; ++n)
        AddAction(ID_RUN_TOOL_FIRST + n);
    for (int n = 0; n < 5; ++n) {
        AddAction(ID_RESTORE_STATUS_FIRST + n);
        AddAction(ID_REGISTER_STATUS_FIRST + n);
    }
    AddAction(ID_NOT_REGISTERED, QString::fromStdString(LoadString(ID_NOT_REGISTERED)));
    for (int id : kToolDlgCommands)
        AddAction(id)->setCheckable(true);
    for (int id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_RESTORE_DLG_STATE, ID_LAYERED_DLG, ID_LOGGING_TOOL_BAR,
                   ID_LOGGING_STATUS_BAR, ID_XY_TOOL_BAR, ID_XY_STATUS_BAR})
        AddAction(id)->setCheckable(true);
}

// Returns the command whose shortcut is exactly this key with its modifiers, or 0. The keypad
// counts as a modifier, so Alt+1 of the digit row does not match Alt+1 of the keypad. Commands
// without a handler are passed over, which leaves the key to Qt.
int CMainFrame::AltAcceleratorOf(const QKeyEvent& key) const
{
    const QKeySequence pressed(key.keyCombination());
    for (const auto& [id, action] : m_actions)
        if (action->shortcuts().contains(pressed) && m_handlers.count(id))
            return id;
    return 0;
}

void CMainFrame::CreateAccelerators()
{
    // One table serves every window of the program: the keys work wherever the focus is.
    std::map<int, QList<QKeySequence>> keys;
    // Gathered by id first, since setShortcuts() replaces an action's whole list: set row by row,
    // Ctrl+J of ID_SLIDE_NEXT_FILE would be lost to Alt+Right.
    for (const Accelerator& a : AcceleratorTable())
        keys[a.id].append(QKeySequence(QKeyCombination(a.mods, Qt::Key(a.key))));
    for (auto& [id, list] : keys) {
        QAction* action = AddAction(id);
        action->setShortcuts(list);
        action->setShortcutContext(Qt::ApplicationShortcut);
        // A shortcut works only while its action belongs to a widget; the frame holds them all,
        // also those that stand in no menu.
        addAction(action);
    }
}

// A menu made here refreshes all commands just before it opens, so its items show the state of
// that moment. The menus that are rebuilt on opening connect a second function afterwards; Qt
// calls the two in that order, and the build functions refresh once more at their end.
QMenu* CMainFrame::NewMenu(const QString& title, QWidget* parent)
{
    auto* menu = new QMenu(title, parent);
    connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
    return menu;
}

void CMainFrame::CreateMenus()
{
    auto add = [this](QMenu* menu, std::initializer_list<int> ids) {
        AddMenuItems(menu, ids, [this](int id) { return Action(id); });
    };
    CreateMenuBars();

    // Drop-downs of the toolbar: 254 the recent waveform files, 255 the external tools.
    m_fileMruMenu = NewMenu(QString(), this);
    add(m_fileMruMenu, {ID_FILE_MRU_FILE1});
    m_toolDropMenu = NewMenu(QString(), this);
    add(m_toolDropMenu, {ID_SET_TOOLS});
    connect(m_toolDropMenu, &QMenu::aboutToShow, this, [this] { BuildToolItems(m_toolDropMenu); });
}

void CMainFrame::CreateContextMenus()
{
    auto add = [this](QMenu* menu, std::initializer_list<int> ids) {
        AddMenuItems(menu, ids, [this](int id) { return Action(id); });
    };
    m_contextMenus[0] = NewMenu(QString(), this);
    add(m_contextMenus[0], {ID_OPEN_WAVEFORM_FILE, ID_SYNTHESIZE_FILES, 0, ID_OPEN_PROJECT_FILE, 0, ID_FILE_MRU_FILE1, 0,
                            ID_PROJECT_MRU_FIRST});
    m_contextMenus[1] = NewMenu(QString(), this);
    add(m_contextMenus[1], {ID_AUTO_LOAD_SETTING, ID_AUTO_SAVE_SETTING, ID_AUTO_LOAD_CALC_SETTING, 0, ID_RESTORE_DLG_STATE,
                            ID_LAYERED_DLG, ID_LAYERED_DENSITY, 0});
    m_restoreStatusMenu = NewMenu(QStringLiteral("R&estore Working Status"), m_contextMenus[1]);
    m_registerStatusMenu = NewMenu(QStringLiteral("Re&gister Working Status"), m_contextMenus[1]);
    m_contextMenus[1]->addMenu(m_restoreStatusMenu);
    m_contextMenus[1]->addMenu(m_registerStatusMenu);
    connect(m_restoreStatusMenu, &QMenu::aboutToShow, this, [this] { BuildRestoreStatusMenu(); });
    connect(m_registerStatusMenu, &QMenu::aboutToShow, this, [this] { BuildRegisterStatusMenu(); });
    m_contextMenus[2] = NewMenu(QString(), this);
    add(m_contextMenus[2], {ID_RESTORE_GAGE_SETTING, ID_CLEAR_MRU_LIST});
}

bool CMainFrame::CreateToolBar()
{
    m_toolBar = new CToolBarEx(this);
    m_toolBar->setWindowTitle(QStringLiteral("Toolbar"));
    m_toolBar->setMovable(true);
    std::vector<int> ids;
    for (const ToolButton& b : kToolButtons)
        ids.push_back(b.id);
    if (!m_toolBar->Create(this, kMainToolBarId, ids, [this](int id) { return Action(id); }))
        return false;
    const std::pair<int, QMenu*> dropDowns[] = {{ID_OPEN_WAVEFORM_FILE, m_fileMruMenu}, {ID_EXECUTE_TOOL, m_toolDropMenu}};
    for (const auto& [id, menu] : dropDowns) {
        // The drop-down hangs on the button, not on the action, so the bar must have made one.
        // MenuButtonPopup keeps the click for the command and opens the menu from the arrow.
        auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(Action(id)));
        if (!button)
            return false;
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setMenu(menu);
    }
    return true;
}

bool CMainFrame::CreateSlideBar()
{
    m_slideBar = new QToolBar(QStringLiteral("Slide"), this);
    m_slideBar->setObjectName(QStringLiteral("slidebar_%1").arg(kSlideBarTemplate));
    m_slideBar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_slideBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* label = new QLabel(QStringLiteral("Waveform File :"), m_slideBar);
    label->setObjectName(QStringLiteral("slideLabel"));
    label->setContentsMargins(4, 0, 4, 0);
    m_slideBar->addWidget(label);
    m_slideBar->addAction(Action(ID_SLIDE_BAR_PREV));
    // Shows the position only, set through SetSlidePositionText(). It is read-only and out of the
    // focus order, so a click on it does not take the keyboard from the recording's window.
    m_slidePosition = new QLineEdit(QStringLiteral("---"), m_slideBar);
    m_slidePosition->setObjectName(QStringLiteral("1081"));
    m_slidePosition->setReadOnly(true);
    m_slidePosition->setAlignment(Qt::AlignCenter);
    m_slidePosition->setFixedWidth(80);
    m_slidePosition->setFocusPolicy(Qt::NoFocus);
    m_slideBar->addWidget(m_slidePosition);
    m_slideBar->addAction(Action(ID_SLIDE_BAR_NEXT));
    m_slideBar->addAction(Action(ID_SLIDE_BAR_UPDATE));
    addToolBar(Qt::TopToolBarArea, m_slideBar);
    return true;
}

bool CMainFrame::CreateStatusBar()
{
    m_statusBar = new CStatusBarEx(this);
    // The panes are addressed by their place: UpdateClockPanes() writes the date to index 1 and
    // the time to index 2, so a pane added in front would shift both.
    const int panes[] = {0, 20030, 20031};
    if (!m_statusBar->Create(this, kStatusBarId, panes))
        return false;
    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, &CMainFrame::UpdateClockPanes);
    m_clock->start(1000);
    UpdateClockPanes();
    return true;
}

void CMainFrame::UpdateClockPanes()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    CivilTime civil;
    civil.year = d.year();
    civil.month = d.month();
    civil.day = d.day();
    civil.hour = t.hour();
    civil.minute = t.minute();
    civil.second = t.second();
    // Qt counts Monday as 1 and Sunday as 7; here Sunday becomes 0, as 7 % 7 = 0, while 1 to 6
    // stay as they are.
    civil.dayOfWeek = d.dayOfWeek() % 7;
    m_statusBar->SetPaneTextFit(1, QString::fromStdString(StatusDateText(civil, LocaleDateFormat())), false);
    m_statusBar->SetPaneTextFit(2, QString::fromStdString(StatusTimeText(civil, LocaleTimeFormat())), false);
}

void CMainFrame::SetSlidePositionText(const QString& text)
{
    m_slidePosition->setText(text);
}

void CMainFrame::ReadFrameSettings()
{
    // Each value has a default for a profile that lacks it: the bars shown, the exit question on,
    // no tool window recorded as open. The slide bar has no key of its own and follows
    // ShowToolBar. closeEvent() writes ShowToolBar, ShowStatusBar and ConfirmExit,
    // WriteFrameSettings() the others.
    const Profile& p = m_app.GetProfile();
    const bool showToolBar = p.GetInt(kMain, "ShowToolBar", 1) != 0;
    m_toolBar->setVisible(showToolBar);
    m_slideBar->setVisible(showToolBar);
    m_statusBar->setVisible(p.GetInt(kMain, "ShowStatusBar", 1) != 0);
    m_confirmExit = p.GetInt(kMain, "ConfirmExit", 1) != 0;
    m_blendActive = p.GetInt(kMain, "LayeredBlendActive", 80);
    m_blendInactive = p.GetInt(kMain, "LayeredBlendInactive", 60);
    m_restoreDlgState = p.GetInt(kMain, "RestoreDlgState", 0) != 0;
    m_layered = p.GetInt(kMain, "Layered", 0) != 0;
    for (int i = 0; i < kToolDlgCount; ++i)
        m_showFlags[i] = p.GetInt(kMain, kShowKeys[i], 0) != 0;
    for (int n = 0; n < kExternalToolCount; ++n) {
        // The keys count from 1: tool 0 is kept as ToolName1, ToolPath1, ToolParam1 and ToolDir1.
        // WriteFrameSettings() must form them in the same way.
        const std::string k = std::to_string(n + 1);
        m_tools[n].name = QString::fromStdString(p.GetString(kMain, "ToolName" + k, ""));
        m_tools[n].path = QString::fromStdString(p.GetString(kMain, "ToolPath" + k, ""));
        m_tools[n].param = QString::fromStdString(p.GetString(kMain, "ToolParam" + k, ""));
        m_tools[n].dir = QString::fromStdString(p.GetString(kMain, "ToolDir" + k, ""));
    }
    m_recentTool = p.GetInt(kMain, "RecentTool", 0);
}

void CMainFrame::WriteFrameSettings()
{
    Profile& p = m_app.GetProfile();
    p.WriteInt(kMain, "LayeredBlendActive", m_blendActive);
    p.WriteInt(kMain, "LayeredBlendInactive", m_blendInactive);
    p.WriteInt(kMain, "RestoreDlgState", m_restoreDlgState ? 1 : 0);
    p.WriteInt(kMain, "Layered", m_layered ? 1 : 0);
    for (int i = 0; i < kToolDlgCount; ++i)
        p.WriteInt(kMain, kShowKeys[i], m_showFlags[i] ? 1 : 0);
    for (int n = 0; n < kExternalToolCount; ++n) {
        const std::string k = std::to_string(n + 1);
        p.WriteString(kMain, "ToolName" + k, m_tools[n].name.toStdString());
        p.WriteString(kMain, "ToolPath" + k, m_tools[n].path.toStdString());
        p.WriteString(kMain, "ToolParam" + k, m_tools[n].param.toStdString());
        p.WriteString(kMain, "ToolDir" + k, m_tools[n].dir.toStdString());
    }
    p.WriteInt(kMain, "RecentTool", m_recentTool);
}

// ---- IMainFrame ----

void CMainFrame::ShowWindow(int cmdShow)
{
    if (cmdShow == 3)
        showMaximized();
    else
        showNormal();
}

void CMainFrame::BringToFront()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

bool CMainFrame::HasActiveChild() const
{
    // currentSubWindow() still names the window while a tool window or a dialog is active, when
    // activeSubWindow() would be null. With the latter, the commands for the window would go grey
    // as soon as a tool window took the focus.
    return m_mdiArea && m_mdiArea->currentSubWindow();
}

// ---- Commands ----

QAction* CMainFrame::Action(int id) const
{
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CMainFrame::SetCommandHandler(int id, std::function<void()> run, std::function<bool()> enabled,
                                   std::function<bool()> checked)
{
    // Registering again for the same id keeps the action and replaces the whole handler. The
    // enable and check functions are called at once below, so what they look at must exist
    // already.
    QAction* action = AddAction(id);
    if (checked)
        action->setCheckable(true);
    const Handler& h = m_handlers[id] = Handler{std::move(run), std::move(enabled), std::move(checked)};
    // This command's state only: the program sets its table of commands one by one as it starts, and
    // refreshing every command for each of them grew with the square of the table.
    action->setEnabled(h.run && (!h.enabled || h.enabled()));
    if (h.run && h.checked)
        action->setChecked(h.checked());
}

void CMainFrame::OnCommand(int id)
{
    // Does nothing for an id without a handler or with one that is disabled now. The test is made
    // here because a caller may come past the action, as eventFilter() does with its Alt keys, F1
    // and the mouse's side buttons.
    auto it = m_handlers.find(id);
    if (it == m_handlers.end() || !it->second.run)
        return;
    if (it->second.enabled && !it->second.enabled())
        return;
    if (onCommand)
        onCommand(id);
    // The handler may replace the table; run a copy.
    const std::function<void()> run = it->second.run;
    run();
    // A command may change what the toolbar's buttons show (a template named, a flag toggled).
    UpdateCommandUI();
}

void CMainFrame::UpdateCommandUI()
{
    // An action without a handler is disabled, and one without an enable function is on.
    // setChecked() does not emit triggered(), so setting the check marks runs no command; it also
    // puts right the mark that Qt flips by itself when a checkable item is clicked.
    for (auto& [id, action] : m_actions) {
        auto it = m_handlers.find(id);
        const bool handled = it != m_handlers.end() && it->second.run;
        action->setEnabled(handled && (!it->second.enabled || it->second.enabled()));
        if (handled && it->second.checked)
            action->setChecked(it->second.checked());
    }
    // These two toggles vanish from the menus, rather than turning grey, unless a logging window
    // is the current one.
    const bool logging = m_mdiArea && qobject_cast<CLoggingChildFrame*>(m_mdiArea->currentSubWindow());
    for (const int id : {ID_LOGGING_TOOL_BAR, ID_LOGGING_STATUS_BAR})
        if (QAction* a = Action(id))
            a->setVisible(logging);
}

void CMainFrame::RegisterOwnHandlers()
{
    // Writes to the table only. SetCommandHandler() would call the enable and check functions at
    // once, and some of them ask the toolbar and the status bar, which LoadFrame() makes later; it
    // calls UpdateCommandUI() when all is there.
    auto set = [this](int id, std::function<void()> run, std::function<bool()> enabled = {},
                      std::function<bool()> checked = {}) {
        m_handlers[id] = Handler{std::move(run), std::move(enabled), std::move(checked)};
    };
    set(ID_WINDOW_CLOSE, [this] {
        if (QMdiSubWindow* child = m_mdiArea->currentSubWindow())
            child->close();
    }, [this] { return HasActiveChild(); });
    set(ID_WINDOW_CLOSE_ALL, [this] { OnCloseAll(); }, [this] { return HasActiveChild(); });
    set(ID_VIEW_TOOLBAR, [this] { OnToggleToolBar(); }, {}, [this] { return !m_toolBar->isHidden(); });
    set(ID_VIEW_STATUS_BAR, [this] { m_statusBar->setVisible(m_statusBar->isHidden()); }, {},
        [this] { return !m_statusBar->isHidden(); });
    // The bar toggles of the active logging or XY window, shown in the main window's View menu.
    const auto barToggles = [this, &set](auto frameTag, int toolBarId, int statusBarId) {
        using Frame = typename decltype(frameTag)::type;
        // The tag carries the frame class as a type, so one lambda serves both kinds of window.
        // The stored functions take id and bar by value, since they outlive this call. Toggling
        // goes through the child's own action, while the check mark is read from the bar itself.
        for (const int id : {toolBarId, statusBarId}) {
            const auto bar = [this, id, toolBarId]() -> QWidget* {
                auto* f = m_mdiArea ? qobject_cast<Frame*>(m_mdiArea->currentSubWindow()) : nullptr;
                if (!f)
                    return nullptr;
                return id == toolBarId ? static_cast<QWidget*>(f->ToolBar()) : static_cast<QWidget*>(f->StatusBar());
            };
            set(id, [this, id] {
                if (auto* f = qobject_cast<Frame*>(m_mdiArea->currentSubWindow()))
                    f->Action(id)->trigger();
            }, [bar] { return bar() != nullptr; }, [bar] { return bar() && !bar()->isHidden(); });
        }
    };
    barToggles(std::type_identity<CLoggingChildFrame>{}, ID_LOGGING_TOOL_BAR, ID_LOGGING_STATUS_BAR);
    barToggles(std::type_identity<CXyChildFrame>{}, ID_XY_TOOL_BAR, ID_XY_STATUS_BAR);
    set(ID_SET_TOOLS, [this] { ShowSetToolsDlg(m_recentTool); });
    set(ID_CAPTURE_SETTINGS, [this] { OnCaptureSettings(); });
    set(ID_EXECUTE_TOOL, [this] { RunTool(m_recentTool); });
    for (int n = 0; n < kExternalToolCount; ++n) {
        set(ID_RUN_TOOL_FIRST + n, [this, n] { RunTool(n); }, [this, n] { return !m_tools[n].path.isEmpty(); });
    }
    for (int n = 0; n < 5; ++n) {
        set(ID_RESTORE_STATUS_FIRST + n, [this, n] { OnRestoreWorkingStatus(n); });
        set(ID_REGISTER_STATUS_FIRST + n, [this, n] { OnRegisterWorkingStatus(n); });
    }
    for (int i = 0; i < kToolDlgCount; ++i) {
        set(kToolDlgCommands[i], [this, i] { OnToolDlgCommand(i); }, [this, i] { return IsToolCommandEnabled(i); },
            [this, i] { return m_toolDlgs[i] && m_toolDlgs[i]->IsCreated(); });
    }
    set(ID_RESTORE_DLG_STATE, [this] { m_restoreDlgState = !m_restoreDlgState; }, {},
        [this] { return m_restoreDlgState; });
    set(ID_LAYERED_DLG, [this] {
        m_layered = !m_layered;
        ApplyToolDlgTranslucency();
    }, [] { return IsLayeredWindowSupported(); }, [this] { return m_layered; });
    set(ID_LAYERED_DENSITY, [this] { OnLayeredDensity(); },
        [this] { return IsLayeredWindowSupported() && m_layered; });
    set(ID_APP_ABOUT, [this] {
        CAboutDlg about(this);
        about.SetIcons({436});
        about.SetTextIds(5000, 5001);
        about.SetTimer(4096, 1000);
        RunDialog(about);
    });
    set(ID_APP_EXIT, [this] { close(); });
}

void CMainFrame::OnCloseAll()
{
    // The recordings outlive their windows' close until the windows are deleted, after this event: their
    // view settings are written here, those that could not be told in one message.
    const std::vector<std::shared_ptr<IOpenDocument>> documents = m_app.HoldOpenDocuments();
    // Stops at a window that refuses to close (a question answered with Cancel). A closed window leaves
    // the area at once and is freed after the current event, which may be a key of its own.
    while (QMdiSubWindow* child = m_mdiArea->currentSubWindow()) {
        // The second test ends the loop when a close reports success and the window is still the
        // current one; without it the same window would be closed again without end.
        if (!child->close() || m_mdiArea->currentSubWindow() == child)
            break;
    }
    m_app.SaveViewSettingsOfClosed(documents);
}

void CMainFrame::OnToggleToolBar()
{
    const bool show = m_toolBar->isHidden();
    m_toolBar->setVisible(show);
    m_slideBar->setVisible(m_slideBar->isHidden());
}

Qt::KeyboardModifiers CMainFrame::Keys() const
{
    return keyState ? keyState() : Qt::KeyboardModifiers();
}

void CMainFrame::OnCaptureSettings()
{
    // The dialog works on copies; only OK brings them back, so Cancel leaves the settings as they
    // were.
    AppSettings& settings = m_app.Settings();
    CWaveCaptureDlg dialog(this);
    dialog.m_output = settings.CaptureDevice;
    dialog.m_format = settings.CaptureMethod;
    dialog.m_color = settings.CaptureMetaColor;
    if (!RunDialog(dialog))
        return;
    settings.CaptureDevice = dialog.m_output;
    settings.CaptureMethod = dialog.m_format;
    settings.CaptureMetaColor = dialog.m_color;
}

bool CMainFrame::RunDialog(QDialog& dialog)
{
    return runDialog ? runDialog(dialog) : dialog.exec() == QDialog::Accepted;
}

// ---- Closing ----

QString CMainFrame::FrameTitle() const
{
    // The title comes out as name - title, or name - [title] while the sub-window is maximised,
    // and as the bare name when the sub-window is hidden, untitled or absent. arg(name, title)
    // fills both places in one pass, so a %1 or %2 within a sub-window's title stays as text.
    const QString name = QString::fromLatin1(kProgramTitle);
    const QMdiSubWindow* child = m_mdiArea ? m_mdiArea->currentSubWindow() : nullptr;
    if (!child || child->isHidden() || child->windowTitle().isEmpty())
        return name;
    if (child->isMaximized())
        return QStringLiteral("%1 - [%2]").arg(name, child->windowTitle());
    return QStringLiteral("%1 - %2").arg(name, child->windowTitle());
}

void CMainFrame::UpdateFrameTitle()
{
    // Only when what it shows changed: a job may add to the title for a while (the preview's Esc hint).
    const QString title = FrameTitle();
    if (title == m_frameTitle)
        return;
    m_frameTitle = title;
    setWindowTitle(title);
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Coming back from a dialog, the progress window or a tool window, the frame may have lost the widget
    // that had its focus; the platform would then focus the first child in the tab order and bring the
    // first recording's window to the front. The child the user worked in takes the focus back first.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        RestoreActiveChild();
}

void CMainFrame::RestoreActiveChild()
{
    // The remembered child may have been closed or hidden since; a closed one is no longer in the
    // area's list. Then nothing is restored, and Qt's own choice of focus stands.
    QMdiSubWindow* child = m_lastActiveChild;
    if (!child || child->isHidden() || !m_mdiArea->subWindowList().contains(child))
        return;
    QWidget* focus = focusWidget();
    if (m_mdiArea->activeSubWindow() == child && focus && child->isAncestorOf(focus))
        return;
    if (focus && !m_mdiArea->isAncestorOf(focus))
        return;  // the focus is in the frame's own bars: the active child stays as it is
    m_mdiArea->setActiveSubWindow(child);
    if (QWidget* inside = child->widget(); inside && !child->isAncestorOf(QApplication::focusWidget()))
        inside->setFocus(Qt::ActiveWindowFocusReason);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Ended from outside (a signal): nothing is asked, and the question's setting stays as it was.
    if (!m_app.EndsWithoutAsking()) {
        // Ctrl+Alt held while closing turns the exit question on or off. The change comes before
        // the question is put and is kept even when the exit is cancelled; the profile gets it
        // further down.
        const Qt::KeyboardModifiers keys = Keys();
        if ((keys & Qt::ControlModifier) && (keys & Qt::AltModifier))
            m_confirmExit = !m_confirmExit;
        if (!ConfirmOkCancel(20151, m_confirmExit, m_app.Messages())) {
            event->ignore();
            return;
        }
    }
    m_app.SetQuitting(true);
    // The recordings outlive their windows' close until the windows are deleted, after this event.
    const std::vector<std::shared_ptr<IOpenDocument>> documents = m_app.HoldOpenDocuments();

    // The active window closes first; its kind is the one the next file opens in, whatever the windows
    // closed after it set.
    int activeKind = -1;
    if (QMdiSubWindow* child = m_mdiArea->currentSubWindow()) {
        if (auto* frame = dynamic_cast<IChildFrame*>(child)) {
            // Only the kinds from FrameWave to FrameFft are remembered; otherwise activeKind stays
            // -1 and SetFrameType() is not called.
            const int kind = frame->GetFrameKind();
            if (kind >= FrameWave && kind <= FrameFft)
                activeKind = kind;
        }
        child->close();
    }

    Profile& p = m_app.GetProfile();
    // While the window is maximised or minimised, geometry() is not the size to return to;
    // normalGeometry() is. geometry() serves only if that is invalid.
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    // The right and bottom edges are exclusive: left 100 and width 1024 give 1124, where
    // QRect::right() would give 1123.
    WriteProfileRect(p, kMain, "WindowRect",
                     Rect{normal.left(), normal.top(), normal.left() + normal.width(), normal.top() + normal.height()});
    p.WriteInt(kMain, "CmdShow", ShowStateOf(*this));
    p.WriteInt(kMain, "ShowToolBar", m_toolBar->isHidden() ? 0 : 1);
    p.WriteInt(kMain, "ShowStatusBar", m_statusBar->isHidden() ? 0 : 1);
    p.WriteInt(kMain, "ConfirmExit", m_confirmExit ? 1 : 0);
    CloseToolDlgs();
    WriteFrameSettings();

    m_mdiArea->closeAllSubWindows();
    if (activeKind >= 0)
        m_app.SetFrameType(activeKind);
    // A sub-window still in the area has refused to close: the exit is called off and the program
    // goes on. The profile values above are written by then, and the tool windows have been told
    // to close.
    if (!m_mdiArea->subWindowList().isEmpty()) {
        m_app.SetQuitting(false);
        event->ignore();
        return;
    }
    // Written while the main window is up, so that the user hears which could not be.
    m_app.SaveViewSettingsAtExit(documents);
    event->accept();
}

// ---- Context menu ----

QMenu* CMainFrame::ContextMenu(int popup) const
{
    return popup >= 0 && popup < 3 ? m_contextMenus[popup] : nullptr;
}

QMenu* CMainFrame::DropDownMenu(int menuId) const
{
    return menuId == 254 ? m_fileMruMenu : menuId == 255 ? m_toolDropMenu : nullptr;
}

QMenu* CMainFrame::OnContextMenu(QPoint globalPos, bool exec)
{
    // Ctrl picks popup 1 and Ctrl+Shift popup 2; Shift alone still gives 0.
    const Qt::KeyboardModifiers keys = Keys();
    int popup = 0;
    if (keys & Qt::ControlModifier)
        popup = (keys & Qt::ShiftModifier) ? 2 : 1;
    // (-1, -1) stands for a request from the keyboard, which has no mouse position; the menu then
    // opens 5 pixels inside the area's corner.
    if (globalPos == QPoint(-1, -1))
        globalPos = m_mdiArea->mapToGlobal(QPoint(5, 5));
    QMenu* menu = m_contextMenus[popup];
    UpdateCommandUI();
    if (exec)
        menu->exec(globalPos);
    return menu;
}

// ---- Menu building ----

void CMainFrame::BuildToolItems(QMenu* menu)
{
    // The tool items go in front of the item for setting the tools, which serves as the anchor; a
    // menu without it is left alone. All are removed and put in again, so that changed, added and
    // emptied tools come out right and in order.
    QAction* setTools = Action(ID_SET_TOOLS);
    if (!menu->actions().contains(setTools))
        return;
    for (int n = 0; n < kExternalToolCount; ++n)
        menu->removeAction(Action(ID_RUN_TOOL_FIRST + n));
    for (int n = 0; n < kExternalToolCount; ++n) {
        const ExternalTool& t = m_tools[n];
        if (t.path.isEmpty())
            continue;
        QAction* a = Action(ID_RUN_TOOL_FIRST + n);
        a->setText(QString::fromStdString(ExternalToolLabel(n, t.name.toStdString(), t.path.toStdString())));
        menu->insertAction(setTools, a);
    }
    UpdateCommandUI();
}

void CMainFrame::BuildRestoreStatusMenu()
{
    QMenu* menu = m_restoreStatusMenu;
    // clear() deletes only actions that the menu owns; these belong to the frame and live on for
    // the next opening.
    menu->clear();
    int number = 0;
    for (int n = 0; n < 5; ++n) {
        const std::string text = GetDlgStateText(n);
        if (text.empty())
            continue;
        QAction* a = Action(ID_RESTORE_STATUS_FIRST + n);
        // The number counts the items shown, the command the place: with only places 0 and 2
        // filled, the second item reads 2 and still runs ID_RESTORE_STATUS_FIRST + 2. The name
        // goes in last, so a percent sign in it is not taken for a marker.
        a->setText(QStringLiteral("&%1: %2").arg(++number).arg(QString::fromStdString(DlgStateName(text))));
        menu->addAction(a);
    }
    if (number == 0)
        menu->addAction(Action(ID_NOT_REGISTERED));
    UpdateCommandUI();
}

void CMainFrame::BuildRegisterStatusMenu()
{
    QMenu* menu = m_registerStatusMenu;
    menu->clear();
    // All five places are offered, unlike in the restore menu, since an empty one can be filled
    // too. So the number is simply the place plus one, and LoadString(28075) names an empty place.
    for (int n = 0; n < 5; ++n) {
        const std::string text = GetDlgStateText(n);
        const std::string name = text.empty() ? LoadString(28075) : DlgStateName(text);
        QAction* a = Action(ID_REGISTER_STATUS_FIRST + n);
        a->setText(QStringLiteral("&%1: %2").arg(n + 1).arg(QString::fromStdString(name)));
        menu->addAction(a);
    }
    UpdateCommandUI();
}

// ---- Events ----

void CMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // The first move has nothing to measure from and only records the position. Later ones shift
    // by the difference: from (100, 100) to (130, 90) the tool windows go 30 right and 10 up.
    const QPoint now = pos();
    // With Shift or Ctrl held, the tool windows travel with the main window.
    if (m_hasLastPos && (Keys() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        const QPoint delta = now - m_lastPos;
        for (auto& dlg : m_toolDlgs)
            if (dlg && dlg->IsCreated() && dlg->isVisible() && dlg->isEnabled())
                dlg->move(dlg->pos() + delta);
    }
    // Kept up to date without the keys as well; otherwise pressing Shift in the middle of a drag
    // would make the tool windows jump by the whole way covered so far.
    m_lastPos = now;
    m_hasLastPos = true;
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Installed on the application, so the events of all its windows pass here. A key comes twice:
    // as ShortcutOverride, where accepting it keeps Qt from matching shortcuts, and then as
    // KeyPress, where the work is done. Acting on both would run a command twice.
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            break;
        // toolIndex is below 0 outside the tool windows. F6 is taken only inside them; in the main
        // window it stays with the accelerators for the next and previous pane.
        const int toolIndex = ToolDlgIndexOf(widget);
        const bool inFrame = widget->window() == this;
        const bool f12 = key->key() == Qt::Key_F12 && (inFrame || toolIndex >= 0);
        const bool f6 = key->key() == Qt::Key_F6 && toolIndex >= 0;
        if (f12 || f6) {
            // Taken here: no shortcut of the same key may see it.
            event->accept();
            if (event->type() == QEvent::KeyPress) {
                const bool ctrl = key->modifiers() & Qt::ControlModifier;
                // In a tool window F12 goes back to the main window and Ctrl+F12 closes the set; only the
                // main window's own F12 reopens or refocuses tool windows.
                if (f12 && toolIndex >= 0 && ctrl)
                    CloseToolDlgs();
                else if (f12 && toolIndex >= 0)
                    FocusMainFrame();
                else if (f12)
                    OnF12(ctrl);
                else
                    FocusNextToolDlg(m_toolDlgs[toolIndex].get(), !(key->modifiers() & Qt::ShiftModifier));
            }
            return true;
        }
        // An Alt key of the accelerator table wins over the menu bar's mnemonic of the same letter
        // ("&Help" and Alt+H): the key is taken here and its command run.
        if ((key->modifiers() & Qt::AltModifier) && (inFrame || toolIndex >= 0))
            if (const int id = AltAcceleratorOf(*key); id != 0) {
                event->accept();
                if (event->type() == QEvent::KeyPress)
                    OnCommand(id);
                return true;
            }
        // A modal dialog shuts the main window's keys off; F1 in it still opens the manual, as everywhere.
        if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier &&
            QApplication::activeModalWidget()) {
            OnCommand(ID_HELP);
            return true;
        }
        if (event->type() == QEvent::ShortcutOverride)
            UpdateCommandUI();  // keys see the same enable state as the menus
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != this || QApplication::activeModalWidget())
            break;
        if (mouse->button() == Qt::BackButton || mouse->button() == Qt::ForwardButton) {
            const int id = mouse->button() == Qt::BackButton ? ID_SLIDE_BAR_PREV : ID_SLIDE_BAR_NEXT;
            // Queued, so that the command starts after this press has been delivered and not in
            // the middle of it.
            QTimer::singleShot(0, this, [this, id] { OnCommand(id); });
            return true;
        }
        break;
    }
    case QEvent::Show:
    case QEvent::Hide:
        // A print preview shows its page alone: the tool windows make way while it is open.
        if (!event->spontaneous() && qobject_cast<CPrintPreviewWnd*>(watched)) {
            // Spontaneous events come from the window system, as when the preview is minimised,
            // and are left out; only the program's own show and hide count.
            if (event->type() == QEvent::Show)
                HideToolDlgs();
            else
                ShowToolDlgs();
        }
        break;
    case QEvent::ContextMenu:
        // Only requests that arrive at the area itself open the frame's menu; those a sub-window
        // takes do not get here.
        if (watched == m_mdiArea->viewport()) {
            auto* menuEvent = static_cast<QContextMenuEvent*>(event);
            OnContextMenu(menuEvent->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1)
                                                                             : menuEvent->globalPos());
            return true;
        }
        break;
    default: break;
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace quon

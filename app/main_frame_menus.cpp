// The main window's menu bars: menu 90 while no document window is active, the menus of the time-axis,
// XY and logging windows while one of them is, and the Window menu's list of open windows.
#include "app/main_frame.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <algorithm>
#include <span>

namespace quon {
namespace {

// One row of a menu table: a command with its item text, a separator (id 0), or the start of a submenu
// (kPopup, the text its title) up to its kEndPopup. An item's shortcut is its command's accelerator, and its
// enabled and checked state the update rule of its command's handler: both belong to the command's one
// action, which the toolbar, the context menus and the keys share. A command without a handler yet shows
// a disabled item.
struct MenuRow {
    int id;
    const char* text = nullptr;
};
constexpr int kPopup = -1;
constexpr int kEndPopup = -2;
// The open document windows, listed each time the menu opens.
constexpr int kWindowList = -3;

// The File menus begin with the open commands and end with the recent lists and Exit.
constexpr MenuRow kOpenRows[] = {
    {ID_OPEN_WAVEFORM_FILE, "&Open Waveform File..."},
    {ID_SYNTHESIZE_FILES, "Synthesize Wavefor&m Files..."},
    {0},
    {ID_OPEN_PROJECT_FILE, "Open Synthetic Pro&ject File..."},
};

constexpr MenuRow kRecentRows[] = {
    {0},
    {ID_FILE_MRU_FILE1, "Recent Waveform Files"},
    {0},
    {ID_PROJECT_MRU_FIRST, "Recent Synthetic Project Files"},
    {0},
    {ID_APP_EXIT, "E&xit"},
};

constexpr MenuRow kMainFileRows[] = {
    {0},
    {ID_PRINTER_SETUP, "P&rinter Settings..."},
};

constexpr MenuRow kBarRows[] = {
    {ID_VIEW_TOOLBAR, "&Toolbar"},
    {ID_VIEW_STATUS_BAR, "&Status Bar"},
};

// Shown only while a logging window is active.
constexpr MenuRow kLoggingBarRows[] = {
    {ID_LOGGING_TOOL_BAR, "&Logging Toolbar"},
    {ID_LOGGING_STATUS_BAR, "&Logging Status Bar"},
};

// The File menu of a logging window: its table's printing.
constexpr MenuRow kLoggingFileRows[] = {
    {0},
    {ID_LOGGING_PRINT, "Logging &Print..."},
    {ID_LOGGING_PRINT_PREVIEW, "Logging Print Pre&view"},
    {ID_LOGGING_PRINT_SETTINGS, "Logging Print &Settings..."},
    {ID_PRINTER_SETUP, "P&rinter Settings..."},
};

constexpr MenuRow kToolRows[] = {
    {ID_SET_TOOLS, "&Set Tools..."},
};

constexpr MenuRow kHelpRows[] = {
    {ID_HELP, "&Help"},
    {0},
    {ID_APP_ABOUT, "&About Quonview for 6121..."},
};

constexpr MenuRow kWaveFileRows[] = {
    {ID_SAVE_PROJECT_FILE, "Save as Synthetic Projec&t File..."},
    {0},
    {ID_OVERWRITE, "Save &Waveform File"},
    {0},
    {ID_SAVE_CSV_ALL, "&Convert All..."},
    {ID_SAVE_CSV_CURSORS, "Convert &Between Cursors..."},
    {ID_BATCH_CONVERT, "B&atch Conversion..."},
    {0},
    {kPopup, "&Screen Print"},
    {ID_SCREEN_PRINT, "&Print..."},
    {ID_SCREEN_PRINT_PREVIEW, "Pre&view"},
    {ID_PAGE_SETUP, "Page &Settings..."},
    {kEndPopup},
    {kPopup, "Waveform &Detail Print"},
    {ID_DETAIL_PRINT, "&Print..."},
    {ID_DETAIL_PRINT_PREVIEW, "Pre&view"},
    {ID_DETAIL_PRINT_SETUP_WAVE, "Page &Settings..."},
    {kEndPopup},
    {ID_PRINTER_SETUP, "P&rinter Settings..."},
};

constexpr MenuRow kWaveEditRows[] = {
    {ID_CAPTURE, "&Capture Waveform Screen"},
    {ID_CAPTURE_SETTINGS, "Capture &Settings..."},
};

// The tool windows' commands stand in ToolDlgIndex order.
constexpr MenuRow kWaveViewRows[] = {
    {0},
    {ID_VIEW_WAVE, "&Waveform View"},
    {ID_VIEW_LOGGING, "&Logging View"},
    {ID_VIEW_XY, "&XY View"},
    {0},
    {ID_CSR_DLG, "Time-axis &Cursor"},
    {ID_VOLT_CSR_DLG, "&Volt Cursor"},
    {ID_RNG_CSR_DLG, "Section C&ursor"},
    {ID_INFO_DLG, "Waveform &Info"},
    {ID_SRCH_DLG, "S&earch"},
    {ID_CALC_DLG, "&Parameter Calculation"},
    {ID_CH_SET_DLG, "W&aveform Control"},
    {ID_XY_CSR_DLG, "XY &Cursor"},
};

constexpr MenuRow kWaveSettingsRows[] = {
    {ID_GRAPH_SETTINGS, "&Graph Settings..."},
    {ID_CH_SETTINGS, "C&H Settings..."},
};

constexpr MenuRow kXyFileRows[] = {
    {ID_SAVE_PROJECT_FILE, "Save as Synthetic Projec&t File..."},
    {0},
    {ID_OVERWRITE, "Save &Waveform File"},
    {0},
    {ID_SAVE_CSV_ALL, "&Convert All..."},
    {ID_BATCH_CONVERT, "B&atch Conversion..."},
    {0},
    {kPopup, "&Screen Print"},
    {ID_SCREEN_PRINT, "&Print..."},
    {ID_SCREEN_PRINT_PREVIEW, "Pre&view"},
    {ID_PAGE_SETUP, "Page &Settings..."},
    {kEndPopup},
    {kPopup, "XY &Detail Print"},
    {ID_DETAIL_PRINT, "&Print..."},
    {ID_DETAIL_PRINT_PREVIEW, "Pre&view"},
    {ID_DETAIL_PRINT_SETUP_XY, "Page &Settings..."},
    {kEndPopup},
    {ID_PRINTER_SETUP, "P&rinter Settings..."},
};

constexpr MenuRow kXyEditRows[] = {
    {ID_CAPTURE, "&Capture XY Screen"},
    {ID_CAPTURE_SETTINGS, "Capture &Settings..."},
};

constexpr MenuRow kXyBarRows[] = {
    {ID_XY_TOOL_BAR, "&XY Toolbar"},
    {ID_XY_STATUS_BAR, "&XY Status Bar"},
};

constexpr MenuRow kXySettingsRows[] = {
    {ID_GRAPH_SETTINGS, "&Graph Settings..."},
    {ID_SYNTHESIS_RANGE, "S&ynthesis Range..."},
    {kPopup, "Screen &Format"},
    {ID_DIVIDE_1, "1x1"},
    {ID_DIVIDE_2, "2x1"},
    {ID_DIVIDE_5, "1x2"},
    {ID_DIVIDE_6, "2x2"},
    {kEndPopup},
    {kPopup, "&Template"},
    {ID_TEMPLATE_LOAD, "&Load..."},
    {ID_TEMPLATE_SAVE, "&Save..."},
    {ID_TEMPLATE_AUTO_LOAD, "&Automatically Load"},
    {kEndPopup},
    {0},
    {ID_CH_SETTINGS, "C&H Settings..."},
};

constexpr MenuRow kWindowRows[] = {
    {ID_WINDOW_CLOSE, "Cl&ose"},
    {ID_WINDOW_CLOSE_ALL, "Close A&ll"},
    {0},
    {kWindowList},
};

// The items of the window list carry this property; the list is rebuilt each time its menu opens. Their
// data are the window commands' ids, from the first MDI child's on.
constexpr const char* kWindowItem = "quonWindowItem";
constexpr int kFirstWindowCommand = 0xFF00;

}  // namespace

void CMainFrame::CreateMenuBars()
{
    using Rows = std::span<const MenuRow>;
    // A top menu from its tables, one after the other; `open` holds the menu and its open submenus.
    // The item texts of the bar being built.
    std::vector<std::pair<QAction*, QString>> texts;
    const auto build = [this, &texts](const char* title, std::initializer_list<Rows> tables) {
        QMenu* top = NewMenu(QString::fromLatin1(title), this);
        std::vector<QMenu*> open{top};
        const auto add = [this, &open, &texts](const MenuRow& row) {
            QMenu* menu = open.back();
            switch (row.id) {
            case 0: menu->addSeparator(); break;
            case kPopup:
                open.push_back(NewMenu(QString::fromLatin1(row.text), menu));
                menu->addMenu(open.back());
                break;
            case kEndPopup: open.pop_back(); break;
            case kWindowList:
                connect(menu, &QMenu::aboutToShow, this, [this, menu] { BuildWindowList(menu); });
                break;
            default: {
                QAction* action = AddAction(row.id);
                action->setText(QString::fromLatin1(row.text));
                texts.emplace_back(action, action->text());
                menu->addAction(action);
                break;
            }
            }
        };
        for (const Rows rows : tables)
            for (const MenuRow& row : rows)
                add(row);
        return top;
    };
    QMenu* tool = build("&Tool", {kToolRows});
    connect(tool, &QMenu::aboutToShow, this, [this, tool] { BuildToolItems(tool); });
    QMenu* help = build("&Help", {kHelpRows});
    const std::vector<std::pair<QAction*, QString>> shared = std::move(texts);
    const auto keepTexts = [this, &texts, &shared](int kind) {
        m_menuTexts[kind] = std::move(texts);
        m_menuTexts[kind].insert(m_menuTexts[kind].end(), shared.begin(), shared.end());
        texts.clear();
    };
    m_menuBars[FrameNone] = {build("&File", {kOpenRows, kMainFileRows, kRecentRows}), build("&View", {kBarRows, kLoggingBarRows}),
                             tool, help};
    keepTexts(FrameNone);
    m_menuBars[FrameWave] = {build("&File", {kOpenRows, kWaveFileRows, kRecentRows}),
                             build("&Edit", {kWaveEditRows}),
                             build("&View", {kBarRows, kWaveViewRows}),
                             build("&Settings", {kWaveSettingsRows}),
                             tool,
                             build("&Window", {kWindowRows}),
                             help};
    keepTexts(FrameWave);
    m_menuBars[FrameXy] = {build("&File", {kOpenRows, kXyFileRows, kRecentRows}),
                           build("&Edit", {kXyEditRows}),
                           build("&View", {kBarRows, kXyBarRows, kWaveViewRows}),
                           build("&Settings", {kXySettingsRows}),
                           tool,
                           build("&Window", {kWindowRows}),
                           help};
    keepTexts(FrameXy);
    m_menuBars[FrameLogging] = {build("&File", {kOpenRows, kLoggingFileRows, kRecentRows}),
                                build("&View", {kBarRows, kLoggingBarRows}), tool, build("&Window", {kWindowRows}),
                                help};
    keepTexts(FrameLogging);
    m_menuBarKind = FrameXy;  // anything but FrameNone, so that the first update fills the bar
    UpdateMenuBar();
}

void CMainFrame::UpdateMenuBar()
{
    const int active = GetActiveFrameType();
    const int kind = m_menuBars.contains(active) ? active : FrameNone;
    if (kind == m_menuBarKind)
        return;
    m_menuBarKind = kind;
    for (const auto& [action, text] : m_menuTexts[kind])
        action->setText(text);
    QMenuBar* bar = menuBar();
    // The menus belong to the frame: clearing the bar only takes them off it.
    bar->clear();
    for (QMenu* menu : m_menuBars[kind])
        bar->addMenu(menu);
}

QMenu* CMainFrame::TopMenu(const QString& title) const
{
    auto it = m_menuBars.find(m_menuBarKind);
    if (it == m_menuBars.end())
        return nullptr;
    for (QMenu* menu : it->second)
        if (menu->title() == title)
            return menu;
    return nullptr;
}

std::vector<QMenu*> CMainFrame::TopMenus(const QString& title) const
{
    std::vector<QMenu*> menus;
    for (const auto& [kind, bar] : m_menuBars)
        for (QMenu* menu : bar)
            if (menu->title() == title && std::find(menus.begin(), menus.end(), menu) == menus.end())
                menus.push_back(menu);
    return menus;
}

void CMainFrame::BuildWindowList(QMenu* menu)
{
    for (QAction* a : menu->actions())
        if (a->property(kWindowItem).toBool()) {
            menu->removeAction(a);
            a->deleteLater();
        }
    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList();
    QMdiSubWindow* current = m_mdiArea->currentSubWindow();
    for (qsizetype i = 0; i < windows.size(); ++i) {
        QPointer<QMdiSubWindow> window = windows[i];
        QAction* item = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(window->windowTitle()));
        item->setProperty(kWindowItem, true);
        item->setData(kFirstWindowCommand + static_cast<int>(i));
        item->setCheckable(true);
        item->setChecked(window == current);
        connect(item, &QAction::triggered, this, [this, window] {
            if (window)
                m_mdiArea->setActiveSubWindow(window);
        });
    }
}

}  // namespace quon

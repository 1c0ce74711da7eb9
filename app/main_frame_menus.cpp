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
    {57601, "&Open Waveform File..."},
    {33789, "Synthesize Wavefor&m Files..."},
    {0},
    {33772, "Open Synthetic Pro&ject File..."},
};

constexpr MenuRow kRecentRows[] = {
    {0},
    {57616, "Recent Waveform Files"},
    {0},
    {33773, "Recent Synthetic Project Files"},
    {0},
    {57665, "E&xit"},
};

constexpr MenuRow kMainFileRows[] = {
    {0},
    {57606, "P&rinter Settings..."},
};

constexpr MenuRow kBarRows[] = {
    {59392, "&Toolbar"},
    {59393, "&Status Bar"},
};

// Shown only while a logging window is active.
constexpr MenuRow kLoggingBarRows[] = {
    {33497, "&Logging Toolbar"},
    {33496, "&Logging Status Bar"},
};

// The File menu of a logging window: its table's printing.
constexpr MenuRow kLoggingFileRows[] = {
    {0},
    {33719, "Logging &Print..."},
    {33720, "Logging Print Pre&view"},
    {33721, "Logging Print &Settings..."},
    {57606, "P&rinter Settings..."},
};

constexpr MenuRow kToolRows[] = {
    {33382, "&Set Tools..."},
};

constexpr MenuRow kHelpRows[] = {
    {33757, "&Help"},
    {0},
    {57664, "&About Quonview for 6121..."},
};

constexpr MenuRow kWaveFileRows[] = {
    {33790, "Save as Synthetic Projec&t File..."},
    {0},
    {33077, "Save &Waveform File"},
    {0},
    {32951, "&Convert All..."},
    {32952, "Convert &Between Cursors..."},
    {33306, "B&atch Conversion..."},
    {0},
    {kPopup, "&Screen Print"},
    {33411, "&Print..."},
    {33412, "Pre&view"},
    {33498, "Page &Settings..."},
    {kEndPopup},
    {kPopup, "Waveform &Detail Print"},
    {33409, "&Print..."},
    {33410, "Pre&view"},
    {33448, "Page &Settings..."},
    {kEndPopup},
    {57606, "P&rinter Settings..."},
};

constexpr MenuRow kWaveEditRows[] = {
    {32959, "&Capture Waveform Screen"},
    {33608, "Capture &Settings..."},
};

// The tool windows' commands stand in ToolDlgIndex order.
constexpr MenuRow kWaveViewRows[] = {
    {0},
    {32775, "&Waveform View"},
    {32776, "&Logging View"},
    {32777, "&XY View"},
    {0},
    {32788, "Time-axis &Cursor"},
    {33445, "&Volt Cursor"},
    {32795, "Section C&ursor"},
    {32797, "Waveform &Info"},
    {32819, "S&earch"},
    {32820, "&Parameter Calculation"},
    {32818, "W&aveform Control"},
    {33495, "XY &Cursor"},
};

constexpr MenuRow kWaveSettingsRows[] = {
    {33579, "&Graph Settings..."},
    {33581, "C&H Settings..."},
};

constexpr MenuRow kXyFileRows[] = {
    {33790, "Save as Synthetic Projec&t File..."},
    {0},
    {33077, "Save &Waveform File"},
    {0},
    {32951, "&Convert All..."},
    {33306, "B&atch Conversion..."},
    {0},
    {kPopup, "&Screen Print"},
    {33411, "&Print..."},
    {33412, "Pre&view"},
    {33498, "Page &Settings..."},
    {kEndPopup},
    {kPopup, "XY &Detail Print"},
    {33409, "&Print..."},
    {33410, "Pre&view"},
    {33449, "Page &Settings..."},
    {kEndPopup},
    {57606, "P&rinter Settings..."},
};

constexpr MenuRow kXyEditRows[] = {
    {32959, "&Capture XY Screen"},
    {33608, "Capture &Settings..."},
};

constexpr MenuRow kXyBarRows[] = {
    {33414, "&XY Toolbar"},
    {33413, "&XY Status Bar"},
};

constexpr MenuRow kXySettingsRows[] = {
    {33579, "&Graph Settings..."},
    {33460, "S&ynthesis Range..."},
    {kPopup, "Screen &Format"},
    {33473, "1x1"},
    {33474, "2x1"},
    {33477, "1x2"},
    {33478, "2x2"},
    {kEndPopup},
    {kPopup, "&Template"},
    {33704, "&Load..."},
    {33705, "&Save..."},
    {33754, "&Automatically Load"},
    {kEndPopup},
    {0},
    {33581, "C&H Settings..."},
};

constexpr MenuRow kWindowRows[] = {
    {33116, "Cl&ose"},
    {33117, "Close A&ll"},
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

// The icons of the program as a user meets them, with no desktop icon theme: every button of the main,
// time-axis, XY and logging toolbars shows a picture (never its text), the menu items of those commands show the
// same picture, the tool tips keep their names, and the window carries the program's icon.
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "frame_fixture.h"
#include "platform/tool_bar_ex.h"
#include "platform/system_helpers.h"
#include "print/prt_graph.h"
#include "tools/float_dlg.h"
#include "views/logging/logging_child_frame.h"
#include "views/wave/wave_child_frame.h"
#include "views/common/wave_tool_bar.h"
#include "views/wave/wave_view.h"
#include "views/wave/wave_view_menus.h"
#include "views/xy/xy_child_frame.h"
#include "views/xy/xy_tool_bar.h"

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <set>

namespace quon::test {
namespace {

// The image of an icon as a 16 x 16 button shows it.
QImage Picture(const QIcon& icon) { return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32); }

class ToolbarIcons : public AppTest {
protected:
    void SetUp() override
    {
        theme = QIcon::themeName();
        QIcon::setThemeName(QString());
        AppTest::SetUp();
        ASSERT_TRUE(Start({WriteSmallRecording(Path("A0001.MEM"))}));
        frame->runDialog = [](QDialog&) { return false; };
        ASSERT_TRUE(QTest::qWaitFor([this] { return frame->MenuBarKind() == FrameWave; }));
    }

    void TearDown() override
    {
        AppTest::TearDown();
        QIcon::setThemeName(theme);
    }

    template <class Frame>
    Frame* Active() const
    {
        QMdiSubWindow* child = frame->GetMdiArea()->activeSubWindow();
        return child ? dynamic_cast<Frame*>(child) : nullptr;
    }

    // Every button of `bar` shows a picture of its own and no text; the ids of its commands, in order.
    static std::vector<int> CheckButtons(QToolBar* bar)
    {
        std::vector<int> ids;
        for (QAction* a : bar->actions()) {
            if (a->isSeparator())
                continue;
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
            if (!button)
                continue;  // a field of the bar, not a button
            const int id = a->data().toInt();
            ids.push_back(id);
            EXPECT_FALSE(a->icon().isNull()) << "command " << id;
            EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << "command " << id;
            const QImage image = Picture(button->icon());
            int ink = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    ink += qAlpha(image.pixel(x, y)) > 128;
            EXPECT_GT(ink, 8) << "command " << id << " shows almost nothing";
        }
        return ids;
    }

    // Items of every menu under `menu` (submenus prepared as opening them prepares them).
    static void CollectItems(QMenu* menu, std::vector<QAction*>& items)
    {
        emit menu->aboutToShow();
        for (QAction* a : menu->actions()) {
            if (a->menu())
                CollectItems(a->menu(), items);
            else if (!a->isSeparator())
                items.push_back(a);
        }
    }

    // The items of the menu bar shown now that stand for a command of `commands` show its picture.
    void CheckMenuBar(const std::set<int>& commands, std::set<int>& seen)
    {
        std::vector<QAction*> items;
        for (QAction* top : frame->menuBar()->actions())
            if (top->menu())
                CollectItems(top->menu(), items);
        for (QAction* a : items) {
            const int id = a->data().toInt();
            if (!commands.count(id))
                continue;
            seen.insert(id);
            EXPECT_FALSE(a->icon().isNull()) << "menu item " << a->text().toStdString();
            EXPECT_TRUE(a->isIconVisibleInMenu()) << "menu item " << a->text().toStdString();
        }
    }

    QString theme;
};

TEST_F(ToolbarIcons, EveryToolbarButtonShowsAPictureAndItsMenuItemTheSame)
{
    // The main toolbar, with its tool-tip names.
    const std::vector<int> mainIds = CheckButtons(frame->ToolBar());
    const std::vector<std::pair<int, const char*>> tips = {
        {57601, "Open Waveform"},           {32951, "Convert All"},
        {32952, "Convert Between Cursors"}, {33306, "Batch conversion"},
        {33754, "Automatically Load Template File"},
        {33704, "Load Template File"},      {33705, "Save Template File"},
        {33411, "Screen Print"},            {33409, "Waveform Detail Print"},
        {32775, "New Waveform Window"},     {32776, "New Logging Window"},
        {32777, "New XY Window"},           {32778, "Create new FFT window"},
        {32788, "Time-Axis Cursor"},        {33445, "Volt Cursor"},
        {33495, "XY Cursor"},               {32795, "Section Cursor"},
        {32797, "Waveform Info"},           {32819, "Search"},
        {32820, "Calculation"},             {32818, "Waveform Operations"},
        {33661, "Execute Tool"},            {57665, "Exit"},
    };
    std::vector<int> tipIds;
    for (const auto& [id, tip] : tips) {
        tipIds.push_back(id);
        EXPECT_EQ(frame->Action(id)->toolTip().toStdString(), tip);
    }
    EXPECT_EQ(mainIds, tipIds);
    // The drop-down buttons keep their arrow beside the picture.
    for (int id : {57601, 33661}) {
        auto* button = qobject_cast<QToolButton*>(frame->ToolBar()->widgetForAction(frame->Action(id)));
        ASSERT_TRUE(button);
        EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
    }

    // The time-axis window's toolbar and the items of its view's context menus.
    auto* wave = Active<CWaveChildFrame>();
    ASSERT_TRUE(wave);
    const std::vector<int> waveIds = CheckButtons(wave->ToolBar());
    EXPECT_EQ(waveIds, (std::vector<int>{33108, 33107, 32826, 32827, 32828, 32829, 32831, 32834, 32832, 32962,
                                         32963, 33436, 33437, 33579, 32823, 32878}));
    CWaveView* view = wave->GetPaneView(0);
    ASSERT_TRUE(view);
    std::vector<QAction*> contextItems;
    CollectItems(view->Menus().Popup({"__GENERAL__"}), contextItems);
    std::set<int> inContext;
    for (QAction* a : contextItems) {
        const int id = a->data().toInt();
        if (std::find(waveIds.begin(), waveIds.end(), id) == waveIds.end())
            continue;
        inContext.insert(id);
        EXPECT_FALSE(a->icon().isNull()) << "context item " << a->text().toStdString();
    }
    EXPECT_EQ(inContext, (std::set<int>{33107, 33108, 32878, 32823, 33579}));

    // The menu bars: the time-axis window's, the XY window's and the one without a window.
    const std::set<int> commands(mainIds.begin(), mainIds.end());
    std::set<int> seen;
    CheckMenuBar(commands, seen);
    QTest::keyClick(frame, Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return frame->MenuBarKind() == FrameXy; }));
    auto* xy = Active<CXyChildFrame>();
    ASSERT_TRUE(xy);
    CheckButtons(xy->ToolBar());
    CheckMenuBar(commands, seen);
    // The logging window's buttons beside its interval field.
    QTest::keyClick(frame, Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Active<CLoggingChildFrame>() != nullptr; }));
    EXPECT_EQ(CheckButtons(Active<CLoggingChildFrame>()->ToolBar()),
              (std::vector<int>{33372, 33583, 33514, 33515, 33516, 33517, 33518}));
    frame->GetMdiArea()->closeAllSubWindows();
    ASSERT_TRUE(QTest::qWaitFor([this] { return frame->MenuBarKind() == FrameNone; }));
    CheckMenuBar(commands, seen);
    // Every toolbar command that a menu bar lists was looked at.
    for (int id : {57601, 32951, 32952, 33306, 33411, 33409, 32775, 32776, 32777, 32788, 33445, 32795, 32797,
                   32819, 32820, 32818, 33495, 57665})
        EXPECT_TRUE(seen.count(id)) << "no menu item for " << id;
}

TEST_F(ToolbarIcons, ButtonsOpenToolWindowsWithTheirPicturesAndTheWindowCarriesTheProgramIcon)
{
    // The information and section cursor windows come up from their buttons and carry their pictures.
    for (const auto& [id, index] : {std::pair{32797, 3}, std::pair{32795, 2}}) {
        auto* button = qobject_cast<QToolButton*>(frame->ToolBar()->widgetForAction(frame->Action(id)));
        ASSERT_TRUE(button && button->isEnabled()) << id;
        QTest::mouseClick(button, Qt::LeftButton);
        CFloatDlg* dlg = frame->ToolDlg(index);
        ASSERT_TRUE(dlg) << id;
        EXPECT_TRUE(QTest::qWaitFor([dlg] { return dlg->isVisible(); })) << id;
        EXPECT_EQ(Picture(dlg->windowIcon()), Picture(button->icon())) << id;
    }
    // The section cursor window marks its start and end fields with the pictures 134 and 135.
    for (const auto& [control, resource] : {std::pair{"1013", 134}, std::pair{"1015", 135}}) {
        auto* mark = frame->ToolDlg(2)->findChild<QLabel*>(QString::fromLatin1(control));
        ASSERT_TRUE(mark) << control;
        EXPECT_EQ(mark->pixmap().toImage().convertToFormat(QImage::Format_ARGB32), Picture(LoadSmallIcon(resource)))
            << control;
    }

    // The same picture in every size a desktop asks for; message boxes take the program's icon too.
    const QIcon icon = frame->windowIcon();
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 32, 48, 256})
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
    EXPECT_EQ(QApplication::windowIcon().cacheKey(), icon.cacheKey());

    // Kept beside the test program for a person to look at: the main window with both toolbars.
    const QString png = QDir(QCoreApplication::applicationDirPath()).filePath("main_frame_toolbars.png");
    EXPECT_TRUE(frame->grab().toImage().save(png));
    std::printf("main window with a waveform window: %s\n", qPrintable(png));
}

}  // namespace
}  // namespace quon::test

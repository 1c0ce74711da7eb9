// How the user works an XY window in the running program: the part under the pointer and its texts, the
// cursors by mouse, the remark band, in-place limit edits, context menus and the view's commands,
// capture and printing.
#include "xy_window_fixture.h"

#include "app/app_document.h"
#include "formats/wave_head_info.h"
#include "platform/color_list_ctrl.h"
#include "platform/color_menu.h"
#include "platform/input_num_dlg.h"
#include "platform/int_spin_edit.h"
#include "platform/text_codec.h"
#include "tools/ch_set_dlg.h"
#include "views/xy/xy_tool_bar.h"
#include "tools/float_dlg.h"
#include "views/common/core/wave_resize_tracker.h"
#include "views/xy/xy_view_menus.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextEdit>
#include <QToolTip>

namespace quon::test {
namespace {

class XyInteractionTest : public XyWindowTest {
protected:
    CXyView* OpenXy(const std::string& path)
    {
        Start();
        if (!Open(path, FrameWave))
            return nullptr;
        CXyChildFrame* xy = PressCtrlX();
        if (!xy)
            return nullptr;
        Settle(xy->View());
        return xy->View();
    }
    static void Settle(CXyView* view)
    {
        ASSERT_TRUE(QTest::qWaitFor([view] { return view->IsImageValid(); }));
    }
    void Refresh()
    {
        ActiveXy()->View()->UpdateLayout(true, true);
        Settle(ActiveXy()->View());
    }
    // A point of the image as the window's client point.
    static QPoint Client(int x, int y) { return QPoint(x, y) + CXyView::ImageOrigin(); }
    static void Mouse(CXyView* view, QEvent::Type type, QPoint pos, Qt::KeyboardModifiers keys = {},
                      Qt::MouseButton button = Qt::LeftButton)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, pos, view->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button, held, keys);
        QCoreApplication::sendEvent(view, &event);
    }
    static void Click(CXyView* view, QPoint pos, Qt::KeyboardModifiers keys = {})
    {
        Mouse(view, QEvent::MouseButtonPress, pos, keys);
        Mouse(view, QEvent::MouseButtonRelease, pos, keys);
    }
    // The comment edit is one line or several by the comment's style.
    static void SetEditText(QWidget* edit, const QString& text)
    {
        if (auto* line = qobject_cast<QLineEdit*>(edit))
            line->setText(text);
        else if (auto* multi = qobject_cast<QTextEdit*>(edit))
            multi->setPlainText(text);
    }
    static void Drag(CXyView* view, QPoint from, QPoint to)
    {
        Mouse(view, QEvent::MouseButtonPress, from);
        Mouse(view, QEvent::MouseMove, to);
        Mouse(view, QEvent::MouseButtonRelease, to);
    }
    // The context request of a right click; the popup it chose is not run.
    static QMenu* RightClick(CXyView* view, QPoint pos, Qt::KeyboardModifiers keys = {})
    {
        view->execMenu = [](QMenu*, QPoint) {};
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view->mapToGlobal(pos), keys);
        QCoreApplication::sendEvent(view, &event);
        return view->LastContextMenu();
    }
    static QAction* Item(QMenu* menu, int id)
    {
        if (!menu)
            return nullptr;
        for (QAction* a : menu->actions()) {
            if (a->menu())
                if (QAction* found = Item(a->menu(), id))
                    return found;
            if (a->data().isValid() && a->data().toInt() == id)
                return a;
        }
        return nullptr;
    }
    static QPoint GraphCentre(const CXyView* view, int graph = 0)
    {
        const XyGraphRects& r = view->Layout().graphs[static_cast<std::size_t>(graph)];
        return Client(r.graph.left + r.centreX, r.graph.top + r.centreY);
    }
    static void SetVolt(CXyView* view, int xa, int xb, int ya)
    {
        XyViewState& s = view->State();
        s.cursorMode = {kXyModeVolt, kXyModeVolt};
        s.cursors[0][kXyModeVolt][0] = {true, xa, 0};
        s.cursors[0][kXyModeVolt][1] = {true, xb, 0};
        s.cursors[1][kXyModeVolt][0] = {true, ya, 0};
        s.cursors[1][kXyModeVolt][1] = {false, 0, 0};
        view->DrawParts(kXyPartAll, kXyPartAll);
    }
    // Upper/Lower Y gauges, so that each gauge row names one pair.
    void ShowUpperLowerYGauge(CXyView* view)
    {
        XyViewSettings& s = view->Settings();
        s.gauges[kXyGaugeY].shown = true;
        s.gauges[kXyGaugeY].type = s.gauges[kXyGaugeY2].type = kXyGaugeUpperLower;
        Refresh();
    }
    // The XY list of the Waveform Control, when it is open.
    CColorListCtrl* ChSetXyList() const
    {
        auto* chSet = dynamic_cast<CChSetDlg*>(m_frame->ToolDlg(ToolDlgChSet));
        return chSet && chSet->isVisible() ? chSet->XyList() : nullptr;
    }
    bool ToolShown(int index) const
    {
        const CFloatDlg* dlg = m_frame->ToolDlg(index);
        return dlg && dlg->isVisible();
    }
};

// ---------------------------------------------------------------------------------------------------------

TEST_F(XyInteractionTest, MenusKeysCaptureAndPrintReachTheView)
{
    CXyView* view = OpenXy(Write("A0001.MEM"));
    ASSERT_TRUE(view);
    // A right click on a graph opens the waveform popup; its 2x1 gives one row of two graphs.
    QMenu* menu = RightClick(view, GraphCentre(view));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->objectName(), "__WAVEFORM__");
    QAction* twoByOne = Item(menu, 33474);
    ASSERT_TRUE(twoByOne);
    EXPECT_TRUE(twoByOne->text().startsWith("2x1"));
    twoByOne->trigger();
    EXPECT_EQ(view->GetDivideRows(), 1);
    EXPECT_EQ(view->GetDivideColumns(), 2);
    view->Menus().Prepare(menu);
    EXPECT_TRUE(Item(menu, 33474)->isChecked());

    // Ctrl+Numpad 5 (1x2): one column of two graphs.
    QTest::keyClick(m_frame, Qt::Key_5, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(view->GetDivideRows(), 2);
    EXPECT_EQ(view->GetDivideColumns(), 1);
    Settle(view);

    // Ctrl+C with the capture settings "file, bitmap": a BMP of the window's picture.
    m_app->Settings().CaptureDevice = 1;
    m_app->Settings().CaptureMethod = 1;
    m_dialogAnswer = m_dir.filePath(QStringLiteral("shot.bmp")).toStdString();
    QTest::keyClick(m_frame, Qt::Key_C, Qt::ControlModifier);
    QImage shot(QString::fromStdString(m_dialogAnswer), "BMP");
    ASSERT_FALSE(shot.isNull());
    const QImage screen = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), screen.size());
    const QPoint origin = CXyView::ImageOrigin();
    const Rect g = view->Layout().graphs[0].graph;
    for (const QPoint p : {QPoint(g.left + 2, g.top + 2) + origin, GraphCentre(view), QPoint(2, 2)})
        EXPECT_EQ(shot.pixel(p) & 0xFFFFFF, screen.pixel(p) & 0xFFFFFF) << p.x() << "," << p.y();
    EXPECT_EQ(shot.pixel(GraphCentre(view)) & 0xFFFFFF, view->WaveImage().pixel(GraphCentre(view) - origin) & 0xFFFFFF);

    // Ctrl+P: one page on a PDF printer.
    const QString pdf = m_dir.filePath(QStringLiteral("xy.pdf"));
    view->runDialog = [&pdf](QDialog& dialog) {
        auto* print = qobject_cast<QPrintDialog*>(&dialog);
        if (!print)
            return false;
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(pdf);
        return true;
    };
    QTest::keyClick(m_frame, Qt::Key_P, Qt::ControlModifier);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page/") +
                  bytes.count("/Type /Page>") + bytes.count("/Type /Page "),
              1);
    EXPECT_FALSE(view->IsDetailPrint());
}

TEST_F(XyInteractionTest, HitTestNamesThePartUnderThePoint)
{
    CXyView* view = OpenXy(Write("B0001.MEM"));
    ASSERT_TRUE(view);
    // X cursors A and B on the same spot, Y cursor A crossing them.
    SetVolt(view, 100, 100, -200);
    const XyHitRects& hits = view->HitRects();
    const Rect xLine = hits.xLine[0][0];
    const Rect yLine = hits.yLine[0][0];
    ASSERT_FALSE(xLine.IsEmpty());
    ASSERT_FALSE(yLine.IsEmpty());
    const Rect& graph = view->Layout().graphs[0].graph;
    struct Case {
        const char* name;
        QPoint image;
        int part, a, b, c;
    };
    const int xMid = (xLine.left + xLine.right) / 2, yMid = (yLine.top + yLine.bottom) / 2;
    const Case cases[] = {
        {"both X lines: B first", {xMid, graph.top + 5}, kXyHitCursorLine, 0, 1, 0},
        {"X and Y lines cross: X first", {xMid, yMid}, kXyHitCursorLine, 0, 1, 0},
        {"Y line alone", {graph.left + 3, yMid}, kXyHitCursorLine, 0, 0, 1},
        {"the graph", {graph.right - 4, graph.bottom - 4}, kXyHitGraph, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XyHitInfo hit;
        hit.x = Client(c.image.x(), c.image.y()).x();
        hit.y = Client(c.image.x(), c.image.y()).y();
        EXPECT_EQ(view->HitTestPart(hit), c.part);
        EXPECT_EQ(hit.part, c.part);
        EXPECT_EQ(hit.a, c.a);
        EXPECT_EQ(hit.b, c.b);
        EXPECT_EQ(hit.c, c.c);
    }

    // A left Multiple Y gauge of 3 rows of 30 pixels: 5 pixels inside its right edge is row 0.
    XyViewSettings& s = view->Settings();
    s.gauges[kXyGaugeY].shown = true;
    s.gauges[kXyGaugeY].type = s.gauges[kXyGaugeY2].type = kXyGaugeMultiple;
    s.gauges[kXyGaugeY].multiNum = s.gauges[kXyGaugeY2].multiNum = 3;
    s.gauges[kXyGaugeY].multiWidth = s.gauges[kXyGaugeY2].multiWidth = 30;
    Refresh();
    const Rect band = view->Layout().graphs[0].yGauge;
    ASSERT_EQ(band.Width(), 90);
    for (const auto& [dx, row] : {std::pair{5, 0}, std::pair{35, 1}, std::pair{89, 2}}) {
        XyHitInfo hit;
        hit.x = Client(band.right - dx, 0).x();
        hit.y = Client(0, (band.top + band.bottom) / 2).y();
        EXPECT_EQ(view->HitTestPart(hit), kXyHitYGauge) << dx;
        EXPECT_EQ(hit.a, 0);
        EXPECT_EQ(hit.c, row) << dx;
        EXPECT_EQ(hit.end, 0);
    }

    // No part: -1; an empty spot of the upper marker band: the band's code, the record left at -1.
    view->State().cursorMode = {kXyModeHidden, kXyModeHidden};
    view->DrawParts(kXyPartAll, kXyPartAll);
    XyHitInfo none;
    none.x = view->width() - 2;
    none.y = view->height() - 2;
    EXPECT_EQ(view->HitTestPart(none), kXyHitNone);
    const Rect upper = view->Layout().graphs[0].upperBand;
    XyHitInfo spot;
    spot.x = Client(upper.left + 1, upper.top + 1).x();
    spot.y = Client(upper.left + 1, upper.top + 1).y();
    EXPECT_EQ(view->HitTestPart(spot), kXyHitUpperBand);
    EXPECT_EQ(spot.part, -1);
    EXPECT_EQ(spot.b, -1);
}

TEST_F(XyInteractionTest, PairChannelAndCursorTexts)
{
    CXyView* view = OpenXy(Write("C0001.MEM"));
    ASSERT_TRUE(view);
    const int xKey = view->GetPairChannel(0, 0);
    const int unit = xKey >> 24, channel = xKey & 0xFFFF;
    const std::string label = view->GetChannelLabelText(0, unit, channel, 1);
    ASSERT_FALSE(label.empty());
    EXPECT_EQ(label.front(), '(');
    // RemarkType 1: "X:" directly followed by the label.
    view->Settings().remarkType = 1;
    EXPECT_EQ(view->GetPairRemarkText(0, 1, -1), "X:" + label);
    // RemarkType 3: settings, one blank, comment, label.
    const std::string comment0 = view->GetChannelLabelText(0, unit, channel, 0);
    const std::string settings2 = view->GetChannelLabelText(0, unit, channel, 2);
    const std::string settings = settings2.substr(0, settings2.size() - label.size());
    view->Settings().remarkType = 3;
    EXPECT_EQ(view->GetPairRemarkText(0, 1, -1), "X:" + settings + " " + comment0);
    EXPECT_EQ(view->GetPairRemarkText(0, 3, -1), "G1");
    EXPECT_EQ(view->GetPairRemarkText(2, 4, -1), "XY3");
    EXPECT_EQ(view->GetPairRemarkText(99, 0, -1), "");
    EXPECT_EQ(view->GetChannelLabelText(1, 0, 3, 1).rfind("(P4)[", 0), 0u) << "a pulse channel by its number + 1";
    EXPECT_EQ(view->GetChannelLabelText(2, 0, 0, 1), "");

    // A trace cursor's tooltip: the time and the sample number.
    XyViewState& s = view->State();
    s.cursorMode = {kXyModeTrace, kXyModeTrace};
    view->SetCursorPosition(0, 1, 10, false);
    XyHitInfo line;
    line.part = kXyHitCursorLine;
    line.b = 1;
    line.c = 0;
    const std::string tip = view->GetPartToolTipText(line);
    CQuonDoc& doc = ActiveXy()->Document();
    EXPECT_EQ(tip.rfind("CursorB : XY1 ", 0), 0u) << tip;
    EXPECT_NE(tip.find(doc.FormatPositionText(10, 2, true, false) + "(" + doc.FormatPositionText(10, 4, true, false) + ")"),
              std::string::npos)
        << tip;
    // The corner names the file.
    XyHitInfo corner;
    corner.x = corner.y = 2;
    ASSERT_EQ(view->HitTestPart(corner), kXyHitCorner);
    EXPECT_EQ(view->GetPartToolTipText(corner), doc.GetPathName());
}

TEST_F(XyInteractionTest, CursorsByMouseAndFromTheSearchWindow)
{
    CXyView* view = OpenXy(Write("D0001.MEM"));
    ASSERT_TRUE(view);
    const QPoint centre = GraphCentre(view);
    const int ppd = view->Layout().pixelsPerDiv;
    const QPoint right = centre + QPoint(2 * ppd, 0);
    // Trace and hidden: no click moves a cursor.
    for (int mode : {kXyModeTrace, kXyModeHidden}) {
        SCOPED_TRACE(mode);
        view->State().cursorMode = {mode, mode};
        const auto before = view->State().cursors;
        Click(view, right, Qt::ShiftModifier);
        Click(view, right, Qt::ControlModifier);
        EXPECT_EQ(view->DragTarget(), kXyOperationNone);
        for (int a = 0; a < 2; ++a)
            for (int m = 0; m < 3; ++m)
                for (int c = 0; c < 2; ++c)
                    EXPECT_EQ(view->State().cursors[a][m][c].position, before[a][m][c].position);
    }
    // Volt: Shift places X cursor A, Ctrl X cursor B, no key nothing.
    view->State().cursorMode = {kXyModeVolt, kXyModeVolt};
    view->State().cursors = {};
    Click(view, right, Qt::ShiftModifier);
    EXPECT_TRUE(view->IsCursorShown(0, 0));
    EXPECT_EQ(view->GetCursorPosition(0, 0), 200);
    Click(view, centre - QPoint(ppd, 0), Qt::ControlModifier);
    EXPECT_EQ(view->GetCursorPosition(0, 1), -100);
    Click(view, centre + QPoint(3 * ppd, 0));
    EXPECT_EQ(view->GetCursorPosition(0, 0), 200);
    EXPECT_EQ(view->GetCursorPosition(0, 1), -100);
    // The pointer over a volt cursor line takes the line's move shape.
    view->DrawParts(kXyPartAll, kXyPartAll);
    const Rect line = view->HitRects().xLine[0][0];
    ASSERT_FALSE(line.IsEmpty());
    Mouse(view, QEvent::MouseMove, Client((line.left + line.right) / 2, line.top + 3), {}, Qt::NoButton);
    EXPECT_EQ(view->cursor().shape(), Qt::SizeHorCursor);
    Mouse(view, QEvent::MouseMove, Client(line.right + 6, line.top + 3), {}, Qt::NoButton);
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    // A drag far outside the graph pins the cursor to 5 divisions.
    Mouse(view, QEvent::MouseButtonPress, centre, Qt::ShiftModifier);
    Mouse(view, QEvent::MouseMove, centre + QPoint(5000, 0), Qt::ShiftModifier);
    EXPECT_EQ(view->GetCursorPosition(0, 0), 500);
    Mouse(view, QEvent::MouseButtonRelease, centre + QPoint(5000, 0));
    EXPECT_EQ(view->GetCursorPosition(0, 0), 500);
    EXPECT_EQ(view->DragTarget(), kXyOperationNone);

    // Shift on a cursor marker opens the XY cursor window unless hidden; Ctrl the search only in trace.
    view->DrawParts(kXyPartAll, kXyPartAll);
    const Rect marker = view->HitRects().upperMarker[0][0];
    ASSERT_FALSE(marker.IsEmpty());
    const QPoint onMarker = Client((marker.left + marker.right) / 2, (marker.top + marker.bottom) / 2);
    Click(view, onMarker, Qt::ControlModifier);
    EXPECT_FALSE(ToolShown(ToolDlgSrch)) << "volt cursors";
    Click(view, onMarker, Qt::ShiftModifier);
    EXPECT_TRUE(ToolShown(ToolDlgXyCsr));
    m_frame->ShowXyCsrDlg(false);
    view->State().cursorMode = {kXyModeTrace, kXyModeTrace};
    view->State().cursors[0][kXyModeTrace][0].shown = true;
    view->DrawParts(kXyPartAll, kXyPartAll);
    const Rect traceMarker = view->HitRects().upperMarker[0][0];
    ASSERT_FALSE(traceMarker.IsEmpty());
    const QPoint onTrace = Client((traceMarker.left + traceMarker.right) / 2, (traceMarker.top + traceMarker.bottom) / 2);
    Click(view, onTrace, Qt::ControlModifier);
    EXPECT_TRUE(ToolShown(ToolDlgSrch));

    // Trace positions beyond the range store the range end; the tool windows move and hide the cursors.
    const std::uint32_t last = view->State().rangeLast;
    view->SetCursorPosition(0, 0, static_cast<int>(last) + 1000, false);
    EXPECT_EQ(view->GetCursorPosition(0, 0), static_cast<int>(last));
    EXPECT_EQ(view->GetCursorPosition(1, 0), static_cast<int>(last));
    view->SetCursorPosition(0, 1, 7, true);
    EXPECT_EQ(view->GetCursorPosition(0, 1), 7);
    view->ShowCursor(0, 1, false, true, true);
    EXPECT_FALSE(view->IsCursorShown(0, 1));
}

TEST_F(XyInteractionTest, RemarkBandScrollsAndTogglesPairs)
{
    CXyView* view = OpenXy(Write("E0001.MEM"));
    ASSERT_TRUE(view);
    const XyRemarkRows& rows = view->RemarkRows();
    ASSERT_TRUE(rows.scrolls);
    const Rect band = view->Layout().remark;
    const int lastFirst = view->GetPairCount() - rows.visibleRows;
    const QPoint down = Client((band.left + band.right) / 2, band.bottom - 3);
    const QPoint up = Client((band.left + band.right) / 2, band.top + 2);

    // Holding the down arrow: one row at once, the next after 400 ms, then every 100 ms, never past the end.
    Mouse(view, QEvent::MouseButtonPress, down);
    EXPECT_EQ(rows.firstRow, 1);
    EXPECT_EQ(view->RemarkTimerInterval(), 400);
    view->OnRemarkTimer();
    EXPECT_EQ(rows.firstRow, 2);
    EXPECT_EQ(view->RemarkTimerInterval(), 100);
    for (int i = 0; i < 40; ++i)
        view->OnRemarkTimer();
    EXPECT_EQ(rows.firstRow, lastFirst);
    Mouse(view, QEvent::MouseButtonRelease, down);
    EXPECT_FALSE(view->IsRemarkTimerActive());
    // Ctrl+click on the up arrow: the first row.
    Click(view, up, Qt::ControlModifier);
    EXPECT_EQ(rows.firstRow, 0);

    // A row click toggles its pair; Shift selects it in the Waveform Control.
    const QPoint row1 = Client(band.left + 40, band.top + 10 + rows.rowHeight + rows.rowHeight / 2);
    const bool shown = view->IsPairShown(1);
    Click(view, row1);
    EXPECT_NE(view->IsPairShown(1), shown);
    Click(view, row1, Qt::ShiftModifier);
    EXPECT_EQ(view->IsPairShown(1), !shown);
    EXPECT_TRUE(ToolShown(ToolDlgChSet));
    // The toggle's hint 2 reaches the Waveform Control: the pair's check box follows.
    CColorListCtrl* list = ChSetXyList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetRowCheck(2), !shown);
    Click(view, row1);
    EXPECT_EQ(list->GetRowCheck(2), shown);

    // With two pairs a row below the last toggles nothing.
    view->CurrentGroup().xyPairCount = 2;
    Refresh();
    ASSERT_FALSE(view->RemarkRows().scrolls);
    const bool before[] = {view->IsPairShown(0), view->IsPairShown(1)};
    Click(view, Client(band.left + 40, band.top + 3 + 3 * view->RemarkRows().rowHeight + 2));
    EXPECT_EQ(view->IsPairShown(0), before[0]);
    EXPECT_EQ(view->IsPairShown(1), before[1]);
}

TEST_F(XyInteractionTest, GaugeEndEditsAVariableLimit)
{
    CXyView* view = OpenXy(Write("F0001.MEM"));
    ASSERT_TRUE(view);
    ShowUpperLowerYGauge(view);
    const int pair = view->GaugeRowPair(0, kXyGaugeY, 0);
    ASSERT_GE(pair, 0);
    const int record = view->CurrentGroup().xyPairs[static_cast<std::size_t>(pair)].yRecord;
    ASSERT_GE(record, 0);
    CChDispInfo& r = view->CurrentGroup().analog[static_cast<std::size_t>(record)];
    const Rect band = view->Layout().graphs[0].yGauge;
    const QPoint top = Client((band.left + band.right) / 2, band.top + 1);
    const auto doubleClick = [view](QPoint p) {
        Mouse(view, QEvent::MouseButtonDblClick, p);
        Mouse(view, QEvent::MouseButtonRelease, p);
    };
    // Not in Variable mode: no edit.
    r.variable = 0;
    doubleClick(top);
    EXPECT_EQ(view->ValueEdit(), nullptr);

    r.variable = 1;
    r.upper[0] = 10.0;
    r.lower[0] = -10.0;
    struct Case {
        const char* typed;
        double upper, lower;
    };
    const Case cases[] = {
        {"-10", 10.0, -10.0},  // the other limit's value: unchanged
        {"-20", -10.0, -20.0}, // beyond the other limit: swapped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        r.upper[0] = 10.0;
        r.lower[0] = -10.0;
        doubleClick(top);
        QLineEdit* edit = view->ValueEdit();
        ASSERT_TRUE(edit);
        edit->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(view->ValueEdit(), nullptr);
        EXPECT_DOUBLE_EQ(r.upper[0], c.upper);
        EXPECT_DOUBLE_EQ(r.lower[0], c.lower);
    }
}

TEST_F(XyInteractionTest, ContextMenusByKeysAndParts)
{
    CXyView* view = OpenXy(Write("G0001.MEM"));
    ASSERT_TRUE(view);
    const QPoint empty(view->width() - 2, view->height() - 2);
    QMenu* secret = RightClick(view, empty, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(secret);
    QAction* load = Item(secret, 33729);
    ASSERT_TRUE(load);
    EXPECT_EQ(load->text(), "Load Waveform Setting File...");
    EXPECT_EQ(RightClick(view, GraphCentre(view), Qt::ControlModifier | Qt::ShiftModifier), nullptr);
    QMenu* general = RightClick(view, empty);
    ASSERT_TRUE(general);
    EXPECT_EQ(general->objectName(), "__GENERAL__");

    // Ctrl+right-click on a gauge row: the colour menu of its pair; a swatch colours the pair.
    ShowUpperLowerYGauge(view);
    const int pair = view->GaugeRowPair(0, kXyGaugeY, 0);
    ASSERT_GE(pair, 0);
    const Rect band = view->Layout().graphs[0].yGauge;
    const QPoint onGauge = Client((band.left + band.right) / 2, (band.top + band.bottom) / 2);
    auto* colours = qobject_cast<CColorMenu*>(RightClick(view, onGauge, Qt::ControlModifier));
    ASSERT_TRUE(colours);
    EXPECT_EQ(colours->FirstId(), 33519);
    ASSERT_TRUE(colours->ActionForId(33539));
    EXPECT_EQ(view->MenuTargetPair(), pair);
    m_frame->ShowChSetDlg(true, ChSetRowXy, pair);
    colours->ActionForId(33524)->trigger();
    EXPECT_EQ(view->GetPairColor(pair), Rgb(0, 0, 255));
    // Its hint 7 reaches the Waveform Control: both rows of the pair take the colour.
    CColorListCtrl* list = ChSetXyList();
    ASSERT_TRUE(list);
    for (int axis = 0; axis < 2; ++axis) {
        const CColorListItem* item = list->GetRowItem(2 * pair + axis);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->colour, Rgb(0, 0, 255)) << axis;
    }
    // Without Ctrl the pair popup.
    QMenu* pairMenu = RightClick(view, onGauge, Qt::ShiftModifier);
    ASSERT_TRUE(pairMenu);
    EXPECT_EQ(pairMenu->objectName(), "__XY__");
    EXPECT_TRUE(Item(pairMenu, 33575)->isEnabled());
}

TEST_F(XyInteractionTest, ViewCommands)
{
    CXyView* view = OpenXy(Write("H0001.MEM"));
    ASSERT_TRUE(view);
    CXyChildFrame* frame = ActiveXy();
    // Cursor A mode: disabled and without effect with trace cursors.
    frame->Action(ID_XY_TRACE_CURSORS)->trigger();
    EXPECT_EQ(view->GetCursorMode(), kXyModeTrace);
    EXPECT_FALSE(frame->Action(ID_MODE_CURSOR_A)->isEnabled());
    EXPECT_FALSE(view->OnXyCommand(ID_MODE_CURSOR_A));
    EXPECT_EQ(view->State().operationMode, kXyOperationNone);
    frame->Action(ID_XY_VOLT_CURSORS)->trigger();
    EXPECT_TRUE(frame->Action(ID_MODE_CURSOR_A)->isEnabled());
    frame->Action(ID_MODE_CURSOR_A)->trigger();
    EXPECT_EQ(view->State().operationMode, 0);

    // Gauge Counts: 2 and 16 taken, 1 and 17 refused with the range message.
    view->SetGaugeType(true, kXyGaugeMultiple, true);
    for (const auto& [typed, taken] : {std::pair{2, true}, std::pair{16, true}, std::pair{1, false}, std::pair{17, false}}) {
        SCOPED_TRACE(typed);
        view->SetGaugeMultiNum(true, 5, false);
        m_messages.texts.clear();
        view->runDialog = [typed = typed](QDialog& dialog) {
            auto* dlg = qobject_cast<CInputNumDlg*>(&dialog);
            if (!dlg)
                return false;
            EXPECT_EQ(dlg->caption.toStdString(), "Gauge Counts.");
            dlg->Edit()->SetValue(typed);
            dlg->accept();
            return dlg->result() == QDialog::Accepted;
        };
        ASSERT_TRUE(view->OnXyCommand(33470));
        EXPECT_EQ(view->GetGaugeMultiNum(true), taken ? typed : 5);
        if (!taken) {
            ASSERT_FALSE(m_messages.texts.empty());
            EXPECT_EQ(m_messages.texts.back(), "Enter a numeric value from 2 to 16.");
        }
    }
    view->runDialog = nullptr;
    // Alt+G on 16 rows keeps 16; Alt+Shift+G on 2 keeps 2.
    view->SetGaugeMultiNum(true, 16, true);
    QTest::keyClick(m_frame, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(view->GetGaugeMultiNum(true), 16);
    QTest::keyClick(m_frame, Qt::Key_G, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(view->GetGaugeMultiNum(true), 15);
    view->SetGaugeMultiNum(true, 2, true);
    QTest::keyClick(m_frame, Qt::Key_G, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(view->GetGaugeMultiNum(true), 2);

    // Schemes change the screen colours; "Xy" keeps the old ones until the next settings write.
    view->SaveViewSettings();
    const std::string stored = m_profile.GetString("Xy", "WaveBkgColor", "");
    m_profile.WriteString("Scheme", "Bkg2", "1 2 3");
    ASSERT_TRUE(view->OnXyCommand(33809));
    EXPECT_EQ(view->Settings().waveBkgColor, Rgb(1, 2, 3));
    EXPECT_EQ(view->Settings().gridEmpLineColor, kBlack);
    EXPECT_EQ(m_profile.GetString("Xy", "WaveBkgColor", ""), stored);
    view->SaveViewSettings();
    EXPECT_NE(m_profile.GetString("Xy", "WaveBkgColor", ""), stored);

    // Pen change only with pen-up marks; pair commands need a menu target.
    CommandState state;
    view->OnUpdateXyCommand(33824, state);
    EXPECT_FALSE(state.enabled);
    view->SetMenuTarget(-1, 0);
    const ColorRef colour = view->GetPairColor(0);
    EXPECT_FALSE(view->OnXyCommand(33524));
    EXPECT_EQ(view->GetPairColor(0), colour);
    view->SetMenuTarget(3, 0);
    const bool shown = view->IsPairShown(0);
    EXPECT_TRUE(view->OnXyCommand(33575));
    EXPECT_NE(view->IsPairShown(0), shown);

    // A capture into a file that cannot be written: the message, and no file left.
    m_app->Settings().CaptureDevice = 1;
    m_app->Settings().CaptureMethod = 1;
    const QString blocked = m_dir.filePath(QStringLiteral("no/such/dir/shot.bmp"));
    m_dialogAnswer = blocked.toStdString();
    m_messages.texts.clear();
    QTest::keyClick(m_frame, Qt::Key_C, Qt::ControlModifier);
    ASSERT_FALSE(m_messages.texts.empty());
    EXPECT_EQ(m_messages.texts.back(), "Failed to produce a hard copy.");
    EXPECT_FALSE(QFile::exists(blocked));
}

TEST_F(XyInteractionTest, CommentModePlacesMovesAndDeletesComments)
{
    CXyView* view = OpenXy(Write("J0001.MEM"));
    ASSERT_TRUE(view);
    CXyChildFrame* frame = ActiveXy();
    // The toolbar's comment button: comment mode with text comments.
    auto* button = qobject_cast<QToolButton*>(frame->ToolBar()->widgetForAction(frame->Action(32831)));
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(view->State().operationMode, kXyOperationComment);
    EXPECT_EQ(view->GetCommentKind(), 0);
    EXPECT_TRUE(frame->Action(32831)->isChecked());

    // A band under 20 pixels places nothing; a larger one places a comment and opens its edit.
    const QPoint at = GraphCentre(view) - QPoint(40, 40);
    Drag(view, at, at + QPoint(60, 15));
    EXPECT_TRUE(view->Comments().empty());
    Drag(view, at, at + QPoint(60, 30));
    ASSERT_EQ(view->Comments().size(), 1u);
    CWaveComment* c = view->GetCommentAt(0);
    EXPECT_EQ(view->CurrentComment(), c);
    EXPECT_EQ(c->rect.Width(), 60);
    EXPECT_EQ(c->rect.Height(), 30);
    QWidget* edit = view->CommentEdit();
    ASSERT_TRUE(edit);
    SetEditText(edit, QStringLiteral("Peak"));
    QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(view->CommentEdit(), nullptr);
    EXPECT_EQ(c->text, "Peak");
    // The current comment shows its frame: eight black handles inside it, white and black hatching around.
    const QImage framed = view->grab().toImage();
    for (int h = 0; h < kCommentFrameHandleCount; ++h) {
        const Rect r = CommentFrame{c->rect}.HandleRect(h);
        EXPECT_LT(qGray(framed.pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2)), 64) << "handle " << h;
    }
    int black = 0, white = 0, ring = 0;
    const int b = CommentFrame::kBorder;
    for (int y = c->rect.top - b; y < c->rect.bottom + b; ++y)
        for (int x = c->rect.left - b; x < c->rect.right + b; ++x)
            if (x < c->rect.left || x >= c->rect.right || y < c->rect.top || y >= c->rect.bottom) {
                ++ring;
                black += qGray(framed.pixel(x, y)) < 64;
                white += qGray(framed.pixel(x, y)) > 192;
            }
    EXPECT_GT(black, ring / 16);
    EXPECT_GT(white, ring / 16);

    // In comment mode the comment is part 9 with its index; a drag from its middle moves it.
    const QPoint middle = at + QPoint(30, 15);
    XyHitInfo hit;
    hit.x = middle.x();
    hit.y = middle.y();
    EXPECT_EQ(view->HitTestPart(hit), kXyHitComment);
    EXPECT_EQ(hit.b, 0);
    const Rect before = c->rect;
    Drag(view, middle, middle + QPoint(10, 20));
    EXPECT_EQ(c->rect, (Rect{before.left + 10, before.top + 20, before.right + 10, before.bottom + 20}));
    // A double click on it opens its edit again; Esc leaves comment mode and keeps what was typed.
    Mouse(view, QEvent::MouseButtonDblClick, middle + QPoint(10, 20));
    edit = view->CommentEdit();
    ASSERT_TRUE(edit);
    SetEditText(edit, QStringLiteral("Kept"));
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(view->State().operationMode, kXyOperationNone);
    EXPECT_EQ(view->CommentEdit(), nullptr);
    EXPECT_EQ(c->text, "Kept");
    hit.x = middle.x() + 10;
    hit.y = middle.y() + 20;
    EXPECT_NE(view->HitTestPart(hit), kXyHitComment) << "outside comment mode";

    // Arrow comments from the context menu; the comment command again ends comment mode.
    QMenu* general = RightClick(view, QPoint(view->width() - 2, view->height() - 2));
    ASSERT_TRUE(general);
    ASSERT_TRUE(Item(general, 32834));
    Item(general, 32834)->trigger();
    EXPECT_EQ(view->State().operationMode, kXyOperationComment);
    EXPECT_EQ(view->GetCommentKind(), 0x10000);
    view->Menus().Prepare(general);
    EXPECT_TRUE(Item(general, 32834)->isChecked());
    EXPECT_FALSE(Item(general, 32831)->isChecked());
    // A right click on a comment that is not the current one selects it and offers its commands.
    view->SetCurrentComment(nullptr);
    QMenu* commentMenu = RightClick(view, middle + QPoint(10, 20));
    ASSERT_TRUE(commentMenu);
    EXPECT_EQ(commentMenu->objectName(), "__COMMENT__");
    EXPECT_EQ(view->CurrentComment(), c);
    ASSERT_TRUE(Item(commentMenu, ID_COMMENT_DELETE));
    Item(commentMenu, ID_COMMENT_DELETE)->trigger();
    EXPECT_TRUE(view->Comments().empty());
    EXPECT_EQ(view->CurrentComment(), nullptr);
    // Delete removes the current comment.
    Drag(view, at, at + QPoint(40, 40));
    ASSERT_EQ(view->Comments().size(), 1u);
    view->CommitRunningCommentEdit();
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_TRUE(view->Comments().empty());
    frame->Action(32831)->trigger();
    EXPECT_EQ(view->State().operationMode, kXyOperationNone);

    // Leaving comment mode by Esc in the middle of a band places nothing at the release, and lets the
    // mouse go.
    frame->Action(32831)->trigger();
    ASSERT_EQ(view->State().operationMode, kXyOperationComment);
    Mouse(view, QEvent::MouseButtonPress, at);
    Mouse(view, QEvent::MouseMove, at + QPoint(60, 40));
    EXPECT_TRUE(view->IsCommentGestureActive());
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(view->State().operationMode, kXyOperationNone);
    EXPECT_FALSE(view->IsCommentGestureActive());
    EXPECT_NE(QWidget::mouseGrabber(), view);
    Mouse(view, QEvent::MouseButtonRelease, at + QPoint(60, 40));
    EXPECT_TRUE(view->Comments().empty());
    EXPECT_EQ(view->CommentEdit(), nullptr);
}

TEST_F(XyInteractionTest, ResizeFramesFromTheContextMenus)
{
    CXyView* view = OpenXy(Write("K0001.MEM"));
    ASSERT_TRUE(view);
    XyViewSettings& s = view->Settings();
    s.gauges[kXyGaugeY].shown = s.gauges[kXyGaugeX].shown = true;
    s.gauges[kXyGaugeY].type = s.gauges[kXyGaugeY2].type = kXyGaugeUpperLower;
    s.gauges[kXyGaugeX].type = kXyGaugeMultiple;
    Refresh();
    ASSERT_FALSE(view->Layout().title.IsEmpty());
    const auto centre = [](const Rect& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); };
    struct Case {
        const char* name;
        std::function<QPoint()> onPart;  // image point of the part, as laid out now
        int id;
        int tracker;
        int handle;
        QPoint drag;
        const char* key;
        int* setting;
        int change;
    };
    const Case cases[] = {
        {"remark", [&] { return centre(view->Layout().remark); }, ID_LEGEND_RESIZE, CXyView::kXyTrackerRemark,
         kTrackerHandleLeft, {-30, 0}, "RemarkRegionWidth", &s.remarkRegionWidth, 30},
        {"title", [&] { return centre(view->Layout().title); }, ID_TITLE_RESIZE, CXyView::kXyTrackerTitle,
         kTrackerHandleBottom, {0, 10}, "TitleHeight", &s.titleHeight, 10},
        {"Y gauge", [&] { return centre(view->Layout().graphs[0].yGauge); }, 33718, CXyView::kXyTrackerGauge,
         kTrackerHandleRight, {20, 0}, "GageRegionWidth", &s.gageRegionWidth, 20},
        {"X gauge row", [&] { return centre(view->Layout().graphs[0].xGauge) - QPoint(0, 20); }, 33717,
         CXyView::kXyTrackerGauge, kTrackerHandleBottom, {0, 10}, "GageMultiHeight", &s.gauges[kXyGaugeX].multiHeight, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMenu* menu = RightClick(view, Client(c.onPart().x(), c.onPart().y()));
        ASSERT_TRUE(menu);
        QAction* resize = Item(menu, c.id);
        ASSERT_TRUE(resize);
        ASSERT_TRUE(resize->isEnabled());
        resize->trigger();
        ASSERT_TRUE(view->Tracker(c.tracker).armed);
        const int size = view->Tracker(c.tracker).Size();
        const int stored = *c.setting;
        // A press on the part away from the handles keeps the frame and the size.
        Click(view, Client(c.onPart().x(), c.onPart().y()));
        EXPECT_TRUE(view->Tracker(c.tracker).armed);
        EXPECT_EQ(*c.setting, stored);
        // Dragging a handle stores the new size, takes the frame down and lays the view out.
        const int layouts = view->LayoutCount();
        const Rect h = view->Tracker(c.tracker).HandleRect(c.handle);
        const QPoint grip = Client((h.left + h.right) / 2, (h.top + h.bottom) / 2);
        Drag(view, grip, grip + c.drag);
        EXPECT_EQ(*c.setting, size + c.change);
        EXPECT_EQ(m_profile.GetInt("Xy", c.key, -1), size + c.change);
        EXPECT_FALSE(view->Tracker(c.tracker).armed);
        EXPECT_GT(view->LayoutCount(), layouts);
        Settle(view);
    }
    // A press elsewhere or Esc takes a frame down without a change.
    const int width = s.remarkRegionWidth;
    ASSERT_TRUE(view->OnXyCommand(ID_LEGEND_RESIZE));
    Click(view, GraphCentre(view));
    EXPECT_FALSE(view->Tracker(CXyView::kXyTrackerRemark).armed);
    ASSERT_TRUE(view->OnXyCommand(ID_LEGEND_RESIZE));
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(view->Tracker(CXyView::kXyTrackerRemark).armed);
    EXPECT_EQ(s.remarkRegionWidth, width);
    // Without a gauge there is nothing to resize.
    view->SetGaugeType(false, kXyGaugeNone, true);
    CommandState state;
    view->OnUpdateXyCommand(33717, state);
    EXPECT_FALSE(state.enabled);
}

TEST_F(XyInteractionTest, TitleRemarkAndCommentLooksAreTheXySettings)
{
    CXyView* view = OpenXy(Write("P0001.MEM"));
    ASSERT_TRUE(view);
    view->pickColor = [](ColorRef& colour) {
        colour = Rgb(1, 2, 3);
        return true;
    };
    XyViewSettings& s = view->Settings();
    const auto centre = [](const Rect& r) { return Client((r.left + r.right) / 2, (r.top + r.bottom) / 2); };
    // The title popup's look commands change the title "Xy" keeps.
    const bool transparent = s.titleTransparent;
    const std::string stored = m_profile.GetString("Xy", "TitleTextColor", "");
    QMenu* title = RightClick(view, centre(view->Layout().title));
    ASSERT_TRUE(title);
    ASSERT_TRUE(Item(title, ID_TITLE_TRANSPARENT));
    Item(title, ID_TITLE_TRANSPARENT)->trigger();
    EXPECT_NE(s.titleTransparent, transparent);
    Item(title, ID_TITLE_TEXT_COLOR)->trigger();
    EXPECT_EQ(s.titleTextColor, Rgb(1, 2, 3));
    EXPECT_NE(m_profile.GetString("Xy", "TitleTextColor", ""), stored);
    // The remark popup's text colour is the remark band's.
    QMenu* remark = RightClick(view, centre(view->Layout().remark));
    ASSERT_TRUE(remark);
    ASSERT_TRUE(Item(remark, ID_LEGEND_TEXT_COLOR));
    Item(remark, ID_LEGEND_TEXT_COLOR)->trigger();
    EXPECT_EQ(s.remarkTextColor, Rgb(1, 2, 3));
    // New comments take the comment defaults of "Xy".
    s.comment.textColor = Rgb(4, 5, 6);
    ASSERT_TRUE(view->OnXyCommand(32831));
    const QPoint at = GraphCentre(view);
    Drag(view, at, at + QPoint(40, 30));
    ASSERT_EQ(view->Comments().size(), 1u);
    EXPECT_EQ(view->GetCommentAt(0)->textColor, Rgb(4, 5, 6));
}

TEST_F(XyInteractionTest, JoinedDocumentCornerListsItsFiles)
{
    Start();
    const std::string a = Write("N0001.MEM"), b = Write("N0002.MEM");
    ASSERT_TRUE(Open(a, FrameWave));
    ASSERT_TRUE(Open(b, FrameWave));
    std::vector<CQuonDoc*> docs;
    for (QMdiSubWindow* child : Area()->subWindowList())
        if (auto* f = dynamic_cast<IDocumentFrame*>(child))
            docs.push_back(f->GetDocument().GetQuonDoc());
    ASSERT_EQ(docs.size(), 2u);
    IFrameHost& host = *m_app;
    ASSERT_TRUE(host.ComposeDocuments(docs[0], docs[1]));
    QCoreApplication::processEvents();
    CXyChildFrame* xy = PressCtrlX();
    ASSERT_TRUE(xy);
    CXyView* view = xy->View();
    Settle(view);
    // The corner's tooltip: one "%d : %s" line per source, full paths.
    QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), view->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(view, &tip);
    EXPECT_EQ(QToolTip::text().toStdString(), "1 : " + a + "\n2 : " + b);
    QToolTip::hideText();
}

}  // namespace
}  // namespace quon::test

// A title typed into one window and saved into the recording's header (File > Save Waveform File): every
// time-axis window of the recording, also one of a second open of the same file, showed the new title in
// its graph and the old one in its panes' caption strips. The strips follow the title.
#include "comment_mode_parts.h"
#include "xy_window_fixture.h"

#include "document/quon_doc.h"
#include "support/double_click.h"
#include "views/wave/caption_strip_pane.h"
#include "views/wave/wave_child_frame.h"
#include "views/wave/wave_splitter_wnd.h"
#include "views/wave/wave_view.h"

#include <QApplication>
#include <QLineEdit>

#include <string>
#include <vector>

namespace quon::test {
namespace {

class TitleCaptionAfterSave : public XyWindowTest {};

TEST_F(TitleCaptionAfterSave, EveryWindowsCaptionStripShowsTheSavedTitle)
{
    Start();
    Recording6121 spec = XyRecordingSpec();
    spec.title = "Run 1";
    const std::string path = Write("C0001.MEM", spec);
    // The file opened twice: two recordings on one file, the first in two windows, each window in two panes.
    auto* other = qobject_cast<CWaveChildFrame*>(Open(path, FrameWave));
    auto* saver = qobject_cast<CWaveChildFrame*>(Open(path, FrameWave));
    ASSERT_TRUE(other && saver && other != saver);
    ASSERT_NE(other->GetPaneView(0)->GetDocument(), saver->GetPaneView(0)->GetDocument());
    ASSERT_TRUE(PickMenuBarItem(m_frame->menuBar(), QStringLiteral("&View/&Waveform View")));
    QCoreApplication::processEvents();
    auto* sibling = qobject_cast<CWaveChildFrame*>(Area()->currentSubWindow());
    ASSERT_TRUE(sibling && sibling != saver);
    ASSERT_EQ(sibling->GetPaneView(0)->GetDocument(), saver->GetPaneView(0)->GetDocument());
    Area()->setActiveSubWindow(other);
    other->Action(ID_SPLIT_WINDOW)->trigger();
    ASSERT_TRUE(other->Splitter()->IsTracking());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_GT(other->GetPaneCount(), 1);

    Area()->setActiveSubWindow(saver);
    CWaveView* view = saver->GetPaneView(0);
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }));
    const Rect title = view->Layout().titleBand;
    ASSERT_FALSE(title.IsEmpty());
    DoubleClick(view, Qt::LeftButton, Qt::NoModifier,
                QPoint((title.left + title.right) / 2, (title.top + title.bottom) / 2) + CWaveView::ImageOrigin());
    QLineEdit* edit = view->TitleEdit();
    ASSERT_TRUE(edit);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Run 7"));
    QTest::keyClick(edit, Qt::Key_Return);
    m_messages.texts.clear();
    ASSERT_TRUE(PickMenuBarItem(m_frame->menuBar(), QStringLiteral("&File/Save &Waveform File")));
    ASSERT_EQ(m_messages.texts.size(), 1u) << testing::PrintToString(m_messages.texts);  // the question only

    for (CWaveChildFrame* window : {other, saver, sibling}) {
        SCOPED_TRACE(window == other ? "the other open" : window == saver ? "the saving window" : "its second window");
        ASSERT_GE(window->GetPaneCount(), 1);
        for (int pane = 0; pane < window->GetPaneCount(); ++pane) {
            CWaveView* shown = window->GetPaneView(pane);
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->GetDocument()->Header(0).GetTitle(), "Run 7");
            CCaptionStripPane* strip = window->StripOf(shown);
            ASSERT_TRUE(strip);
            EXPECT_TRUE(strip->CaptionText().startsWith(QStringLiteral("<Run 7> "))) << strip->CaptionText().toStdString();
        }
    }
}

}  // namespace
}  // namespace quon::test

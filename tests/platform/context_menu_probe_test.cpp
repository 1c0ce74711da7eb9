// The right-click probe of the widget tests: a popup that comes late, as a view that is still drawing opens
// it only when its picture is done, is still seen and worked; the probe waited 20 ms for it, and on a busy
// machine the menu tests failed for a popup that came a moment later.
#include "support/context_menu_probe.h"

#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace quon::test {
namespace {

// Opens its popup `delayMs` after a right-button press, shown or run, or none at all.
class LateMenuWidget : public QWidget {
public:
    enum class Open { Shown, Run, Never };
    LateMenuWidget(int delayMs, Open open) : m_delayMs(delayMs), m_open(open)
    {
        resize(100, 100);
        m_menu.setObjectName(QStringLiteral("__LATE__"));
        QObject::connect(m_menu.addAction(QStringLiteral("&Item")), &QAction::triggered, [this] { ++picked; });
    }
    int picked = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::RightButton || m_open == Open::Never)
            return;
        const QPoint at = mapToGlobal(event->position().toPoint());
        QTimer::singleShot(m_delayMs, this, [this, at] {
            if (m_open == Open::Shown)
                m_menu.popup(at);
            else
                m_menu.exec(at);
        });
    }

private:
    int m_delayMs;
    Open m_open;
    QMenu m_menu;
};

TEST(ContextMenuProbe, APopupThatComesLateIsSeenAndWorked)
{
    for (const auto open : {LateMenuWidget::Open::Shown, LateMenuWidget::Open::Run}) {
        SCOPED_TRACE(open == LateMenuWidget::Open::Shown ? "shown" : "run");
        LateMenuWidget widget(300, open);
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
        const ShownPopup shown = RightClick(&widget, QPoint(10, 10), Qt::NoModifier, QStringLiteral("&Item"));
        EXPECT_TRUE(shown.opened);
        EXPECT_EQ(shown.name, "__LATE__");
        EXPECT_TRUE(shown.picked);
        EXPECT_EQ(widget.picked, 1);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

TEST(ContextMenuProbe, AClickThatMustOpenNothingIsToldSo)
{
    LateMenuWidget widget(0, LateMenuWidget::Open::Never);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    const ShownPopup shown = RightClick(&widget, QPoint(10, 10), Qt::NoModifier, {}, {}, Popup::Unwanted);
    EXPECT_FALSE(shown.opened);
    EXPECT_TRUE(shown.name.isEmpty());
}

}  // namespace
}  // namespace quon::test

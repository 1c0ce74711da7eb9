// Entry point of the widget test programs: the tests run inside one QApplication on the offscreen platform.
// A test that leaves input state or windows behind fails, and the next test starts without them: what one
// test left held or open changed what the tests after it saw, and they failed only when run after it.
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string Describe(const QWidget& w)
{
    std::string text = w.metaObject()->className();
    if (!w.objectName().isEmpty())
        text += " \"" + w.objectName().toStdString() + "\"";
    if (!w.windowTitle().isEmpty())
        text += " titled \"" + w.windowTitle().toStdString() + "\"";
    return text;
}

class LeftBehindGuard final : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        // What the test's objects deleted later goes now, as QTest does after each test function.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();

        const Qt::MouseButtons held = QGuiApplication::mouseButtons() | QTestPrivate::qtestMouseButtons;
        if (held != Qt::NoButton) {
            ADD_FAILURE() << "the test left mouse buttons pressed: 0x" << std::hex << held.toInt()
                          << " (a press without its release)";
        }
        // The state a last input event left: its buttons, and its modifiers, which a mouse event keeps after
        // it (a real keyboard sends the release of Ctrl or Shift). Released on a window of no test's.
        {
            QWidget standIn;
            for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::BackButton,
                                                 Qt::ForwardButton})
                if (held.testFlag(button))
                    QTest::mouseRelease(&standIn, button);
            QMouseEvent move(QEvent::MouseMove, QPointF(), QPointF(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QSpontaneKeyEvent::setSpontaneous(&move);
            QCoreApplication::instance()->notify(&standIn, &move);
        }

        if (QApplication::overrideCursor()) {
            ADD_FAILURE() << "the test left an override cursor set";
            while (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
        }
        if (QWidget* popup = QApplication::activePopupWidget()) {
            ADD_FAILURE() << "the test left a popup open: " << Describe(*popup);
            for (int i = 0; i < 10 && (popup = QApplication::activePopupWidget()); ++i)
                popup->close();
        }
        if (QWidget* grabber = QWidget::mouseGrabber()) {
            ADD_FAILURE() << "the test left the mouse grabbed by " << Describe(*grabber);
            grabber->releaseMouse();
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible()) {
                ADD_FAILURE() << "the test left a window open: " << Describe(*w);
                w->hide();
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeftBehindGuard);
    return RUN_ALL_TESTS();
}

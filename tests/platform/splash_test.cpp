#include "platform/splash.h"

#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace quon {
namespace {

QPixmap Picture()
{
    QPixmap p(40, 30);
    p.fill(Qt::darkBlue);
    return p;
}

TEST(Splash, ClosesOnItsTimerOnceTheMainWindowExists)
{
    CSplash* owner = nullptr;
    owner = new CSplash(Picture(), 20, 0, &owner);
    QPointer<CSplashWnd> window = owner->Window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->size(), QSize(40, 30));
    // Time must pass here: the 20 ms timer has fired several times over and found no main window.
    QTest::qWait(250);
    EXPECT_TRUE(window) << "waits for the main window";

    auto main = std::make_unique<QMainWindow>();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull() && owner == nullptr; }));
}

TEST(Splash, InputClosesItOnlyWithFlagOne)
{
    struct Case {
        int flags;
        bool key;  // else a mouse press
        bool closes;
    };
    for (const Case c : {Case{1 | 4, true, true}, Case{1 | 4, false, true}, Case{4, true, false},
                         Case{4, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.flags << (c.key ? " key" : " mouse"));
        CSplash* owner = nullptr;
        owner = new CSplash(Picture(), -1, c.flags, &owner);
        QPointer<CSplashWnd> window = owner->Window();
        if (c.key)
            QTest::keyClick(window.data(), Qt::Key_Space);
        else
            QTest::mouseClick(window.data(), Qt::RightButton);
        if (c.closes) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull() && owner == nullptr; }));
        } else {
            QTest::qWait(20);  // a window that stays gives no signal: time for a wrong close to arrive
        }
        EXPECT_EQ(window.isNull(), c.closes);
        EXPECT_EQ(owner == nullptr, c.closes);
        delete owner;  // the owner may end it at any time
        EXPECT_TRUE(window.isNull());
    }
}

TEST(Splash, TimerClosesItWithoutWaitingWhenToldSo)
{
    CSplash* owner = nullptr;
    owner = new CSplash(Picture(), 20, 4, &owner);
    QPointer<CSplashWnd> window = owner->Window();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull() && owner == nullptr; }));
}

}  // namespace
}  // namespace quon

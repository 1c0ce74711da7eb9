// The running instance's side of a hand-over, in one process: requests that arrive during start-up wait
// until the main window is shown, and each sender gets its answer only after its request was handled.
#include "app/single_instance.h"

#include <QLocalSocket>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace quon {
namespace {

TEST(SingleInstance, RequestsDuringStartUpWaitUntilReady)
{
    CSingleInstance running("quonview-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces));
    ASSERT_EQ(running.ClaimOrHandOver({}), CSingleInstance::Result::Claimed);
    std::vector<std::string> handled;
    running.SetHandler([&](const InstanceRequest& r) { handled.push_back(r.path.empty() ? "raise" : r.path); });

    // Two senders, as two later starts would send while the first is still starting.
    std::vector<std::unique_ptr<QLocalSocket>> senders;
    for (const std::string path : {"/d/a.MEM", ""}) {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(running.Name());
        ASSERT_TRUE(socket->waitForConnected(5000));
        const std::vector<std::uint8_t> bytes = EncodeInstanceRequest({path});
        socket->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        ASSERT_TRUE(socket->waitForBytesWritten(5000));
        senders.push_back(std::move(socket));
    }
    QTest::qWait(200);  // nothing may be handled before SetReady: time for the requests to arrive
    EXPECT_TRUE(handled.empty());
    for (auto& s : senders)
        EXPECT_EQ(s->bytesAvailable(), 0);

    running.SetReady();
    ASSERT_TRUE(QTest::qWaitFor([&] { return handled.size() == 2; }, 5000));
    std::sort(handled.begin(), handled.end());
    EXPECT_EQ(handled, (std::vector<std::string>{"/d/a.MEM", "raise"}));
    for (auto& s : senders) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return s->bytesAvailable() > 0; }, 5000));
        EXPECT_EQ(s->readAll(), QByteArray(1, static_cast<char>(kAnswerHandled)));
    }
}

}  // namespace
}  // namespace quon

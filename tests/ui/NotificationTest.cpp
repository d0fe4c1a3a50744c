// Desktop notifications at the end of a batch, through a real bus daemon.

#include "NotificationServer.h"
#include "WindowFixture.h"
#include "ui/DesktopNotifier.h"

#include <QDBusConnection>

namespace {

// Three cases run in turn, the first two each in their own scope so that its bus daemon is killed
// before the next case starts: a bus where the recorder answers, a bus where nobody answers, and
// an address where no bus listens. Notify is expected to report true in the first two cases and
// false only in the last, where the connection itself fails.
TEST(DesktopNotifierTest, ReachesTheServiceOrIsDroppedQuietly) {
    {
        PrivateBus bus(true);
        ASSERT_FALSE(bus.address.isEmpty());
        // Each case uses its own connection name and disconnects it by that name at the end, since
        // connecting again under a name still in use hands back the earlier connection, which
        // would point at the earlier bus.
        QDBusConnection client = QDBusConnection::connectToBus(bus.address, QStringLiteral("c1"));
        EXPECT_TRUE(
            DesktopNotifier::Notify(client, QStringLiteral("Done"), QStringLiteral("3 files")));
        // The recorder handles the call only when the event loop runs, which WaitUntil's waits
        // provide; reading the list straight after Notify would find it empty.
        ASSERT_TRUE(WaitUntil([&] { return !bus.recorder.notices.isEmpty(); }, 10000));
        // NotificationRecorder keeps the first, fourth and fifth Notify arguments as appName,
        // summary and body.
        EXPECT_EQ(bus.recorder.notices[0].appName, QStringLiteral("Reelsmith"));
        EXPECT_EQ(bus.recorder.notices[0].summary, QStringLiteral("Done"));
        EXPECT_EQ(bus.recorder.notices[0].body, QStringLiteral("3 files"));
        QDBusConnection::disconnectFromBus(QStringLiteral("c1"));
    }
    {
        // A bus without a notification service: sent, unanswered, nothing waits.
        PrivateBus bus(false);
        QDBusConnection client = QDBusConnection::connectToBus(bus.address, QStringLiteral("c2"));
        EXPECT_TRUE(DesktopNotifier::Notify(client, QStringLiteral("Done"), QString()));
        QDBusConnection::disconnectFromBus(QStringLiteral("c2"));
    }
    // No bus at all.
    QDBusConnection nowhere = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("c3"));
    EXPECT_FALSE(DesktopNotifier::Notify(nowhere, QStringLiteral("Done"), QString()));
    QDBusConnection::disconnectFromBus(QStringLiteral("c3"));
}

class NotificationWindowTest : public WindowFixture {
protected:
    void SetUp() override {
        // Before the window first looks for the session bus.
        bus = std::make_unique<PrivateBus>(true);
        ASSERT_FALSE(bus->address.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus->address.toUtf8());
        WindowFixture::SetUp();
    }
    // The teardown runs in the reverse order of SetUp: the window goes before the daemon of the
    // bus it was pointed at.
    void TearDown() override {
        WindowFixture::TearDown();
        bus.reset();
    }
    std::unique_ptr<PrivateBus> bus;
};

TEST_F(NotificationWindowTest, BatchEndIsAnnouncedOnlyWhenTheWindowIsInTheBackground) {
    window->AddStartFiles({Clip("three.mkv")});
    ASSERT_TRUE(WaitUntil([this] { return window->List().RowCount() == 1; }, 10000));
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(RunBatch());
    // The first batch ends while the window is active, so no notice is expected; the pause gives a
    // notice sent anyway time to reach the recorder before the check.
    QTest::qWait(300);
    EXPECT_TRUE(bus->recorder.notices.isEmpty());

    // Another window has the focus when the next batch ends.
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    ASSERT_FALSE(window->isActiveWindow());
    // Row 0 is set checked so that the second batch has this file to convert.
    window->List().SetChecked(0, true);
    ASSERT_TRUE(RunBatch());
    ASSERT_TRUE(WaitUntil([this] { return !bus->recorder.notices.isEmpty(); }, 10000));
    // The summary is the window's title, and the body counts the converted files against the
    // batch's files.
    EXPECT_EQ(bus->recorder.notices[0].summary, window->windowTitle());
    EXPECT_EQ(bus->recorder.notices[0].body,
              QStringLiteral("Batch ended: 1 of 1 files converted."));
}

} // namespace

/*
 * Runs SystemSleepMonitor against a mocked logind and screen saver on a private bus and checks
 * when it takes, holds and gives up its sleep inhibitor. The fixture registers a session with the
 * mock, turns the monitor's Qt signals into counters, starts the monitor and waits until it is
 * listening. Tests then send bus signals, either as the service's owner or as an unrelated client,
 * and wait until a counter or logind's own inhibitor list shows the effect.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QTest>

#include "Platform/SystemSleepMonitor.h"
#include "support/DBusMockSession.h"

using namespace nuvra;

namespace {

const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kGnome = QStringLiteral("org.gnome.ScreenSaver");
const QString kGnomePath = QStringLiteral("/org/gnome/ScreenSaver");
const QString kSessionId = QStringLiteral("nuvra7");
// Ends in the same text as kSessionId, because the mock builds a session's object path from its
// id. Change the two together.
const QString kSessionPath = QStringLiteral("/org/freedesktop/login1/session/nuvra7");
// An upper bound in milliseconds, not a delay: the waits end as soon as their condition holds. It
// also serves as the timeout of the blocking bus calls.
constexpr int kSleepSignalWaitMs = 10000;

// Both the system's and the session's services live on one private bus here.
class SystemSleepMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_bus.isRunning()) << "dbus-daemon did not start";
        m_logind = std::make_unique<DBusMock>(m_bus, kLogind, dbusMockTemplate(QStringLiteral("logind")));
        ASSERT_TRUE(m_logind->isRunning()) << "python3-dbusmock did not start (scripts/setup.sh installs it)";
        ASSERT_EQ(m_logind
                      ->control(kLogindPath, QStringLiteral("AddSession"),
                                {kSessionId, QStringLiteral("seat0"), uint(::getuid()), QStringLiteral("nuvra"), true})
                      .type(),
                  QDBusMessage::ReplyMessage);
        // Names the session that was just added to the mock, and is set before the monitor is
        // created.
        qputenv("XDG_SESSION_ID", kSessionId.toUtf8());

        const QDBusConnection connection = m_bus.connect(QStringLiteral("app"));
        m_monitor = std::make_unique<SystemSleepMonitor>(connection, connection);
        QObject::connect(m_monitor.get(), &SystemSleepMonitor::systemWillSleep,
                         [this](std::shared_ptr<SleepDelay> delay) {
                             // The consumer is told while the inhibitor still holds the system back.
                             m_inhibitorsWhenTold = inhibitors().size();
                             // Storing the shared pointer is what keeps the sleep held back after
                             // this handler returns.
                             m_delay = std::move(delay);
                             // Counted last, so a test that sees the new count also finds the
                             // delay and the inhibitor count filled in.
                             ++m_sleeps;
                         });
        QObject::connect(m_monitor.get(), &SystemSleepMonitor::displaysDidSleep, [this] { ++m_displaySleeps; });
        QObject::connect(m_monitor.get(), &SystemSleepMonitor::systemDidWake, [this] { ++m_wakes; });
        m_monitor->start();
        // Without this wait a test could send its signal before the monitor has subscribed, and
        // the signal would be lost.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return inhibitors().size() == 1 && m_monitor->isWatchingSession(); }, kSleepSignalWaitMs));
    }

    // The variable belongs to the whole process, so it is removed before another test runs.
    // GoogleTest calls this even when SetUp fails.
    void TearDown() override { qunsetenv("XDG_SESSION_ID"); }

    // logind's list: (what, who, why, mode, uid, pid) per inhibitor.
    QStringList inhibitors() {
        const QDBusMessage reply = m_logind->connection().call(
            QDBusMessage::createMethodCall(kLogind, kLogindPath, kManager, QStringLiteral("ListInhibitors")),
            QDBus::Block, kSleepSignalWaitMs);
        QStringList result;
        // An error reply or a timeout gives an empty list.
        if (reply.type() != QDBusMessage::ReplyMessage) return result;
        const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString what, who, why, mode;
            uint uid = 0, pid = 0;
            list.beginStructure();
            // The fields must be read in the order of the D-Bus structure, so why, uid and pid are
            // extracted even though the result leaves them out.
            list >> what >> who >> why >> mode >> uid >> pid;
            list.endStructure();
            // One inhibitor becomes one string, such as "sleep/Nuvra/delay".
            result.append(QStringList{what, who, mode}.join(QLatin1Char('/')));
        }
        list.endArray();
        return result;
    }

    // Emits logind's signal from the service's real owner: true announces the sleep, false the
    // wake.
    void prepareForSleep(bool starting) {
        ASSERT_TRUE(m_logind->emitSignal(kLogindPath, kManager, QStringLiteral("PrepareForSleep"), QStringLiteral("b"),
                                         {starting}));
    }

    // Sent from a client that owns no service; the round trip makes the bus pass it on before returning.
    void emitFromStranger(const QString& path, const QString& interface, const QString& name,
                          const QVariantList& arguments) {
        QDBusConnection stranger = m_bus.connect(QStringLiteral("stranger"));
        // Path, interface and name match the genuine signal, so only the sender tells the two
        // apart.
        QDBusMessage spoof = QDBusMessage::createSignal(path, interface, name);
        spoof.setArguments(arguments);
        ASSERT_TRUE(stranger.send(spoof));
        ASSERT_TRUE(stranger.interface()->isServiceRegistered(kLogind).value());
    }

    // Members are destroyed in reverse order: the delay goes before the monitor that handed it
    // out, then the mock, and the bus last.
    PrivateBus m_bus;
    std::unique_ptr<DBusMock> m_logind;
    std::unique_ptr<SystemSleepMonitor> m_monitor;
    std::shared_ptr<SleepDelay> m_delay;
    // -1 means the handler has not run yet, since 0 would be a real count.
    qsizetype m_inhibitorsWhenTold = -1;
    int m_sleeps = 0;
    int m_displaySleeps = 0;
    int m_wakes = 0;
};

TEST_F(SystemSleepMonitorTest, HoldsTheSleepUntilTheConsumerLetsGoThenTakesItAgainOnWake) {
    EXPECT_EQ(inhibitors(), QStringList{QStringLiteral("sleep/Nuvra/delay")});

    prepareForSleep(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_sleeps == 1; }, kSleepSignalWaitMs));
    EXPECT_EQ(m_inhibitorsWhenTold, 1);
    ASSERT_TRUE(m_delay);
    // Still held while the consumer removes its working files.
    EXPECT_EQ(inhibitors().size(), 1);

    // Lets go explicitly while m_delay still points to the object, so the release does not depend
    // on the last reference going away.
    m_delay->release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return inhibitors().isEmpty(); }, kSleepSignalWaitMs));
    EXPECT_FALSE(m_monitor->holdsInhibitor());

    prepareForSleep(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_wakes == 1; }, kSleepSignalWaitMs));
    // Checks both sides, logind's list and the monitor's own state, as the new inhibitor is taken
    // through the bus.
    EXPECT_TRUE(QTest::qWaitFor([&] { return inhibitors().size() == 1 && m_monitor->holdsInhibitor(); }, kSleepSignalWaitMs));
}

TEST_F(SystemSleepMonitorTest, AConsumerThatKeepsNothingReleasesAtOnce) {
    // Removes every handler of this one signal, so nobody stores the delay and the inhibitor has
    // to go without a call to release().
    QObject::disconnect(m_monitor.get(), &SystemSleepMonitor::systemWillSleep, nullptr, nullptr);
    prepareForSleep(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return inhibitors().isEmpty(); }, kSleepSignalWaitMs));
}

TEST_F(SystemSleepMonitorTest, ForgedSignalsFromAnotherClientAreIgnored) {
    emitFromStranger(kLogindPath, kManager, QStringLiteral("PrepareForSleep"), {true});
    emitFromStranger(kSessionPath, QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("Lock"), {});
    // The owner's own Lock of this session, after the forged ones.
    ASSERT_EQ(
        m_logind->connection()
            .call(QDBusMessage::createMethodCall(
                      kLogind, kSessionPath, QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("Lock")),
                  QDBus::Block, kSleepSignalWaitMs)
            .type(),
        QDBusMessage::ReplyMessage);

    // The genuine Lock was sent last, so once it is counted the forged signals have already had
    // their chance. An accepted forged Lock would make the count 2, and an accepted
    // PrepareForSleep would raise m_sleeps.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_displaySleeps > 0; }, kSleepSignalWaitMs));
    EXPECT_EQ(m_displaySleeps, 1);
    EXPECT_EQ(m_sleeps, 0);
    EXPECT_EQ(inhibitors().size(), 1);
}

TEST_F(SystemSleepMonitorTest, TheScreenSaverCountsOnlyFromItsOwnerAndOnlyWhenActive) {
    DBusMock screenSaver(m_bus, kGnome, dbusMockTemplate(QStringLiteral("gnome_screensaver")));
    ASSERT_TRUE(screenSaver.isRunning());
    // The bus tells the monitor of the new owner before anything the owner sends; a forged one goes first.
    emitFromStranger(kGnomePath, kGnome, QStringLiteral("ActiveChanged"), {true});
    const auto setActive = [&](bool active) {
        QDBusMessage call = QDBusMessage::createMethodCall(kGnome, kGnomePath, kGnome, QStringLiteral("SetActive"));
        call << active;
        ASSERT_EQ(screenSaver.connection().call(call, QDBus::Block, kSleepSignalWaitMs).type(), QDBusMessage::ReplyMessage);
    };
    // Inactive first, then active: if the forged signal or the inactive state counted as well, the
    // total would exceed 1.
    setActive(false);
    setActive(true);

    ASSERT_TRUE(QTest::qWaitFor([&] { return m_displaySleeps > 0; }, kSleepSignalWaitMs));
    EXPECT_EQ(m_displaySleeps, 1);
}

}  // namespace

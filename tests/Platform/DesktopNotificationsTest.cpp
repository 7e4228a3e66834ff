/*
 * Tests DesktopNotifications against a mock notification server on a private bus, so the desktop
 * session is not touched. A request passes through deliver() to the mock, which records the Notify
 * call for the tests to inspect. Signals come back either from the mock, which owns the service
 * name, or from a stranger's connection, and accepted answers are collected in m_responses. Each
 * fixture test has to call start() first, because the mock and the client do not exist before
 * that.
 */
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QTest>
#include <QUuid>

#include "Platform/DesktopNotifications.h"
#include "support/DBusMockSession.h"

using namespace nuvra;

namespace {

// Doubles as the interface name in the signals and calls below.
const QString kNotificationService = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationPath = QStringLiteral("/org/freedesktop/Notifications");

class DesktopNotificationsTest : public ::testing::Test {
protected:
    // Takes the server's capabilities as one space-separated string, which decides whether the
    // client may send markup, buttons and sounds. The categories are set before any delivery,
    // because a request names its category and the buttons come from there.
    void start(const QString& capabilities) {
        ASSERT_TRUE(m_bus.isRunning()) << "dbus-daemon did not start";
        m_mock =
            std::make_unique<DBusMock>(m_bus, kNotificationService,
                                       dbusMockTemplate(QStringLiteral("notification_daemon"),
                                                        QStringLiteral(R"({"capabilities": "%1"})").arg(capabilities)));
        ASSERT_TRUE(m_mock->isRunning()) << "python3-dbusmock did not start (scripts/setup.sh installs it)";
        m_notifications = std::make_unique<DesktopNotifications>(m_bus.connect(QStringLiteral("app")));
        m_notifications->setCategories(standardNotificationCategories());
        QObject::connect(m_notifications.get(), &DesktopNotifications::responded,
                         [this](const NotificationResponse& response) { m_responses.append(response); });
    }

    // waitFor runs an event loop until the coroutine finishes. A failed delivery is recorded and
    // returns 0, which the notification specification never uses as an id.
    uint deliver(const NotificationRequest& request) {
        const auto id = QCoro::waitFor(m_notifications->deliver(request));
        EXPECT_TRUE(id);
        return id.value_or(0);
    }

    // The mock sends the signal itself, so on the bus it comes from the owner of the name. The
    // signature must match the arguments, as "us" does for an id and a string.
    void emitFromOwner(const QString& name, const QString& signature, const QVariantList& arguments) {
        ASSERT_TRUE(m_mock->emitSignal(kNotificationPath, kNotificationService, name, signature, arguments));
    }

    // Sends the signal from a connection that does not own the name, and waits until the bus has
    // passed it on (a round trip on the same connection), so anything the owner sends later comes after.
    void emitFromStranger(const QString& name, const QVariantList& arguments) {
        QDBusConnection stranger = m_bus.connect(QStringLiteral("stranger"));
        // Path, interface and signal name are those of a real signal; the sender is all that
        // differs.
        QDBusMessage spoof = QDBusMessage::createSignal(kNotificationPath, kNotificationService, name);
        spoof.setArguments(arguments);
        ASSERT_TRUE(stranger.send(spoof));
        ASSERT_TRUE(stranger.interface()->isServiceRegistered(kNotificationService).value());
    }

    // Declared first and so destroyed last, after the mock and the client that talk over it.
    PrivateBus m_bus;
    std::unique_ptr<DBusMock> m_mock;
    std::unique_ptr<DesktopNotifications> m_notifications;
    QList<NotificationResponse> m_responses;
};

// Argument 5 of Notify holds the actions. The cast unpacks the array, which a D-Bus message may
// carry in its raw form.
QStringList actionsOf(const QVariantList& notify) { return qdbus_cast<QStringList>(notify.value(5)); }

TEST_F(DesktopNotificationsTest, NotifyCarriesTheCategorysActionsAndEscapesMarkup) {
    start(QStringLiteral("body body-markup actions sound"));
    struct Row {
        const char* category;
        QStringList actions;
    };
    // Keys and labels alternate in one flat list. "default", with an empty label, stands first and
    // is the click on the notification itself; an empty or unknown category leaves nothing but
    // that pair.
    const Row rows[] = {
        {"nuvra.created",
         {"default", "", "nuvra.openArchive", "Kasayı Aç", "nuvra.showInFinder", "Dosya Yöneticisinde Göster"}},
        {"nuvra.report",
         {"default", "", "nuvra.openReport", "Raporu Aç", "nuvra.showInFinder", "Dosya Yöneticisinde Göster"}},
        {"nuvra.path", {"default", "", "nuvra.showInFinder", "Dosya Yöneticisinde Göster"}},
        {"nuvra.failed",
         {"default", "", "nuvra.retryRecovery", "Tekrar Dene", "nuvra.showInFinder", "Dosya Yöneticisinde Göster"}},
        {"", {"default", ""}},
        {"nuvra.unknown", {"default", ""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.category);
        // Empties the mock's call log, so that the count of one below holds for each row and not
        // just for the first.
        ASSERT_TRUE(m_mock->control(kNotificationPath, QStringLiteral("ClearCalls")).type() == QDBusMessage::ReplyMessage);
        deliver({QStringLiteral("Kasa <oluşturuldu>"),
                 QStringLiteral("a.nv & <b>kalın</b>\n/ev/kasa.nv"),
                 QString::fromLatin1(row.category),
                 {{QStringLiteral("kind"), QStringLiteral("created")}}});

        const auto calls = m_mock->calls(kNotificationPath, QStringLiteral("Notify"));
        ASSERT_EQ(calls.size(), 1);
        const QVariantList& notify = calls.first();
        ASSERT_EQ(notify.size(), 8);
        EXPECT_EQ(notify[0].toString(), QStringLiteral("Nuvra"));
        // Zero asks for a new notification rather than replacing an earlier one.
        EXPECT_EQ(notify[1].toUInt(), 0u);
        EXPECT_EQ(notify[3].toString(), QStringLiteral("Kasa <oluşturuldu>"));  // the summary is never markup
        // The body is escaped because the server announced body-markup: '&', '<' and '>' turn into
        // entities, and the line break stays.
        EXPECT_EQ(notify[4].toString(), QStringLiteral("a.nv &amp; &lt;b&gt;kalın&lt;/b&gt;\n/ev/kasa.nv"));
        EXPECT_EQ(actionsOf(notify), row.actions);
        const QVariantMap hints = qdbus_cast<QVariantMap>(notify[6]);
        EXPECT_EQ(hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("com.zelvosoftware.Nuvra"));
        EXPECT_TRUE(hints.contains(QStringLiteral("sound-name")));
        // -1 leaves the display time to the server.
        EXPECT_EQ(notify[7].toInt(), -1);
    }
}

TEST_F(DesktopNotificationsTest, APlainServerGetsPlainTextAndNoButtons) {
    start(QStringLiteral("body"));
    deliver({QStringLiteral("Başlık"),
             QStringLiteral("a & <b>"),
             QString::fromLatin1(NotificationCategoryID::created),
             {}});
    const auto calls = m_mock->calls(kNotificationPath, QStringLiteral("Notify"));
    ASSERT_EQ(calls.size(), 1);
    // A server without body-markup would show entities literally, so the same characters go out
    // unescaped. Without "actions" even the default pair is left out, and without "sound" the hint
    // is missing.
    EXPECT_EQ(calls[0][4].toString(), QStringLiteral("a & <b>"));
    EXPECT_TRUE(actionsOf(calls[0]).isEmpty());
    EXPECT_FALSE(qdbus_cast<QVariantMap>(calls[0][6]).contains(QStringLiteral("sound-name")));
}

TEST_F(DesktopNotificationsTest, TheOwnersReplyRunsTheActionAndAStrangersDoesNothing) {
    start(QStringLiteral("body actions"));
    // The server's signals carry just the id and a string, so the category and this map in the
    // response must come from what the client kept under the id.
    const QMap<QString, QString> userInfo{{QStringLiteral("kind"), QStringLiteral("created")},
                                          {QStringLiteral("status"), QStringLiteral("succeeded")},
                                          {QStringLiteral("path"), QStringLiteral("/ev/kasa.nv")}};
    const uint id = deliver({QStringLiteral("Kasa oluşturuldu"), QString(),
                             QString::fromLatin1(NotificationCategoryID::created), userInfo});

    // Neither a forged click nor a forged close from another client counts.
    emitFromStranger(QStringLiteral("ActionInvoked"), {id, QStringLiteral("nuvra.retryRecovery")});
    // The forged close is sent ahead of the real click. If it were believed, the client would have
    // forgotten the notification and the real click would be lost.
    emitFromStranger(QStringLiteral("NotificationClosed"), {id, 2u});
    // The token arrives in a signal of its own before the action, so the client has to hold it
    // until the action comes.
    emitFromOwner(QStringLiteral("ActivationToken"), QStringLiteral("us"), {id, QStringLiteral("token-1")});
    emitFromOwner(QStringLiteral("ActionInvoked"), QStringLiteral("us"), {id, QStringLiteral("nuvra.openArchive")});

    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_responses.isEmpty(); }, 60'000));
    // A forged click that got through would add a second response or arrive as the first one with
    // the retry action.
    ASSERT_EQ(m_responses.size(), 1);
    const NotificationResponse& response = m_responses.first();
    EXPECT_EQ(response.actionIdentifier, QStringLiteral("nuvra.openArchive"));
    EXPECT_EQ(response.categoryIdentifier, QStringLiteral("nuvra.created"));
    EXPECT_EQ(response.userInfo, userInfo);
    EXPECT_EQ(response.activationToken, QStringLiteral("token-1"));
    // The request is identified by a UUID and not by the number the server assigned.
    EXPECT_FALSE(QUuid::fromString(response.requestIdentifier).isNull());
}

TEST_F(DesktopNotificationsTest, AClosedNotificationIsForgotten) {
    start(QStringLiteral("body actions"));
    const uint id = deliver({QStringLiteral("Başlık"),
                             QString(),
                             QString::fromLatin1(NotificationCategoryID::path),
                             {{QStringLiteral("path"), QStringLiteral("/ev/a")}}});
    // A second notification that stays open, needed to show that closing one leaves the other
    // alone.
    const uint kept = deliver({QStringLiteral("Başlık"), QString(), QString(), {}});
    ASSERT_EQ(m_notifications->pendingCount(), 2);

    // The template's CloseNotification answers with NotificationClosed from the owner.
    ASSERT_EQ(
        m_mock->connection()
            .call(QDBusMessage::createMethodCall(kNotificationService, kNotificationPath, kNotificationService, QStringLiteral("CloseNotification")) << id)
            .type(),
        QDBusMessage::ReplyMessage);
    // Clicks the closed notification first and the open one second. Signals from one sender arrive
    // in order, so once the second click is answered, the first has already been handled and
    // dropped.
    emitFromOwner(QStringLiteral("ActionInvoked"), QStringLiteral("us"), {id, QStringLiteral("nuvra.showInFinder")});
    emitFromOwner(QStringLiteral("ActionInvoked"), QStringLiteral("us"), {kept, QStringLiteral("default")});

    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_responses.isEmpty(); }, 60'000));
    ASSERT_EQ(m_responses.size(), 1);
    EXPECT_EQ(m_responses.first().actionIdentifier, QStringLiteral("default"));
    EXPECT_TRUE(m_responses.first().categoryIdentifier.isEmpty());
    // Of the two, the closed one is gone. The other is still held after its click, so it is
    // closing and not clicking that removes an entry.
    EXPECT_EQ(m_notifications->pendingCount(), 1);
}

TEST_F(DesktopNotificationsTest, TheTestNotificationPostsOnce) {
    start(QStringLiteral("body body-markup actions"));
    const NotificationServerStatus status = QCoro::waitFor(m_notifications->readStatus());
    EXPECT_TRUE(status.isAvailable);
    EXPECT_TRUE(status.capabilities.contains(QStringLiteral("actions")));

    deliver(testNotificationRequest());
    const auto calls = m_mock->calls(kNotificationPath, QStringLiteral("Notify"));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0][3].toString(), QStringLiteral("Nuvra Test Bildirimi"));
    EXPECT_TRUE(calls[0][4].toString().startsWith(QStringLiteral("Bildirim sistemi çalışıyor.")));
    // The test request gets no buttons beyond the default click, although the server supports
    // actions.
    EXPECT_EQ(actionsOf(calls[0]), (QStringList{QStringLiteral("default"), QString()}));
    // Reading the status and delivering both depend on the capabilities, yet the server is asked
    // once, so the answer is reused.
    EXPECT_EQ(m_mock->calls(kNotificationPath, QStringLiteral("GetCapabilities")).size(), 1);
}

TEST_F(DesktopNotificationsTest, TheStatusNamesTheServerThatAnswers) {
    start(QStringLiteral("body"));
    const NotificationServerStatus status = QCoro::waitFor(m_notifications->readStatus());
    EXPECT_TRUE(status.isAvailable);
    // What python3-dbusmock's template says of itself.
    EXPECT_EQ(status.name, QStringLiteral("mock-notify"));
    EXPECT_EQ(status.version, QStringLiteral("1.0"));
    // The capability string given to start() comes back as a list, here with a single entry.
    EXPECT_EQ(status.capabilities, QStringList{QStringLiteral("body")});
}

// Uses a plain TEST with a suite name of its own, because GoogleTest does not allow TEST and
// TEST_F in one suite. The bus runs here, but nothing owns the notification name.
TEST(DesktopNotificationsWithoutServer, ReportsNoServerAndPostsNothing) {
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    DesktopNotifications notifications(bus.connect(QStringLiteral("app")));
    // With nobody to answer, the status equals a default-constructed one. The delivery below ends
    // without an id and leaves nothing pending.
    EXPECT_EQ(QCoro::waitFor(notifications.readStatus()), NotificationServerStatus{});
    EXPECT_FALSE(QCoro::waitFor(notifications.deliver(testNotificationRequest())));
    EXPECT_EQ(notifications.pendingCount(), 0);
}

}  // namespace

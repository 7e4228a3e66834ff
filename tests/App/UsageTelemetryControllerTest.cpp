/*
 * Drives a usage telemetry controller against a loopback HTTPS server and checks what reaches the
 * server, what stays in the settings store and which status text is shown. The fixture's responder
 * and clock read `status` and `now` when called, so a test changes the server's answer or moves
 * time by assigning a field. Throttling follows that fake clock, while the heartbeat timer and the
 * waits run in real time. A test builds the controller with make(), triggers an event, then calls
 * waitFor() before it looks at requests or stored values.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include "App/LoopbackHttpsServer.h"
#include "App/UsageTelemetryController.h"
#include "Core/SettingsStore.h"

namespace nuvra::testing {
namespace {

// The tests compare these with lastStatusText() in full, so a text reworded in the controller has
// to change here too.
const QString kOn = QStringLiteral("Kullanım verileri paylaşımı açık.");
const QString kOff = QStringLiteral("Kullanım verileri paylaşımı kapalı.");
const QString kSent = QStringLiteral("Kullanım verileri gönderildi.");
const QString kTelemetryFailed = QStringLiteral("Kullanım verileri şu an gönderilemedi.");
const QString kIdKey = QString::fromLatin1(kTelemetryInstallationIdKey);
const QString kLastSentKey = QString::fromLatin1(kTelemetryLastSentAtKey);

// Members are destroyed in reverse order, so the controller goes before the store it was built on,
// and the store before its temporary folder.
class UsageTelemetryControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        m_store = std::make_unique<SettingsStore>(m_folder.filePath(QStringLiteral("settings.json")));
        server.setResponder([this](const ReceivedRequest&) { return LoopbackHttpsServer::answer(status, {}); });
    }

    // The default heartbeat of 600 s is longer than the waits in these tests, so a heartbeat shows
    // up only where a test asks for a shorter period.
    UsageTelemetryController& make(std::chrono::milliseconds heartbeat = std::chrono::seconds(600)) {
        UsageTelemetryController::Options options;
        options.endpoint = server.url(QStringLiteral("/index.php?route=api/telemetry/usage"));
        options.tls = server.clientConfiguration();
        options.heartbeatPeriod = heartbeat;
        options.clock = [this] { return now; };
        options.systemVersion = [] { return QStringLiteral("Debian GNU/Linux 12 (bookworm)"); };
        options.appVersion = QStringLiteral("2.2");
        options.buildNumber = QStringLiteral("4");
        m_controller = std::make_unique<UsageTelemetryController>(*m_store, options);
        QObject::connect(m_controller.get(), &UsageTelemetryController::lastStatusTextChanged,
                         [this] { ++m_statusChanges; });
        return *m_controller;
    }

    // Waits until `count` requests reached the server and the newest event's outcome set `text`.
    bool waitFor(qsizetype count, const QString& text) {
        // Only a status change after this point counts. Without that, a text left by an earlier
        // event could end the wait once the new request arrived but before its answer was handled.
        // Call this straight after triggering the event, with `count` as the total since the test
        // began.
        const int before = m_statusChanges;
        return QTest::qWaitFor(
            [&] {
                return server.requests().size() >= count && m_statusChanges > before &&
                       m_controller->lastStatusText() == text;
            },
            60'000);
    }
    SettingsStore& store() { return *m_store; }

    LoopbackHttpsServer server;
    int status = 200;
    double now = 1'000'000;

private:
    QTemporaryDir m_folder;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<UsageTelemetryController> m_controller;
    int m_statusChanges = 0;
};

TEST_F(UsageTelemetryControllerTest, SendsNothingWhileSharingIsOff) {
    UsageTelemetryController& telemetry = make();
    telemetry.configure(nullptr);
    EXPECT_EQ(telemetry.lastStatusText(), kOff);
    EXPECT_FALSE(telemetry.isHeartbeatRunning());
    // Even a forced event is dropped while sharing is off. The pause below gives a stray request
    // time to arrive before the list is checked.
    telemetry.sendEvent(QStringLiteral("app_opened"), true);
    EXPECT_EQ(telemetry.lastStatusText(), kOff);
    QTest::qWait(200);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(store().contains(kIdKey));
}

TEST_F(UsageTelemetryControllerTest, PostsTheEventAsOrderedJsonWithoutCookies) {
    // Replaces the fixture's responder, so `status` has no effect in this test.
    server.setResponder([](const ReceivedRequest&) {
        return LoopbackHttpsServer::answer(200, "ignored", "Set-Cookie: session=abc; Path=/\r\n");
    });
    store().setValue(QStringLiteral("appLanguagePreference"), QStringLiteral("english"));
    UsageTelemetryController& telemetry = make();
    telemetry.setSharingEnabled(true, nullptr);
    ASSERT_TRUE(waitFor(1, kSent));
    const ReceivedRequest& request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/index.php?route=api/telemetry/usage");
    EXPECT_EQ(request.header("content-type"), "application/json");
    EXPECT_EQ(request.header("accept"), "application/json");
    EXPECT_FALSE(request.header("cookie"));
    const QString id = store().textValue(kIdKey).value_or(QString());
    EXPECT_EQ(id, id.toLower());
    // A UUID without braces: 32 hex digits and 4 hyphens.
    EXPECT_EQ(id.size(), 36);
    // The whole body is compared, which pins the field order and the absence of spaces. The system
    // version travels under the key "macOSVersion" on Linux as well.
    EXPECT_EQ(request.body, QByteArray("{\"installationId\":\"") + id.toUtf8() +
                                "\",\"eventType\":\"enabled\",\"appVersion\":\"2.2\",\"buildNumber\":\"4\","
                                "\"platform\":\"Linux\",\"macOSVersion\":\"Debian GNU/Linux 12 (bookworm)\","
                                "\"languagePreference\":\"english\"}");
    EXPECT_EQ(store().doubleValue(kLastSentKey), now);

    // The cookie the server set is never sent back.
    telemetry.sendEvent(QStringLiteral("app_opened"), true);
    // Only the request's headers matter here, so its arrival is enough and the outcome is not
    // awaited. The event is forced because the clock has not moved since the last accepted one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 2; }, 60'000));
    EXPECT_FALSE(server.requests().at(1).header("cookie"));
}

TEST_F(UsageTelemetryControllerTest, AcceptsA204WithoutBodyAndRefusesErrors) {
    // Refused and accepted codes alternate, starting from an accepted 200, so each round expects a
    // different text from the round before.
    const std::pair<int, bool> cases[] = {{404, false}, {204, true}, {500, false}};
    qsizetype count = 0;
    UsageTelemetryController& telemetry = make();
    telemetry.setSharingEnabled(true, nullptr);
    ASSERT_TRUE(waitFor(++count, kSent));
    for (const auto& [code, accepted] : cases) {
        SCOPED_TRACE(code);
        status = code;
        // A marker that shows whether the event wrote the time. The 404 leaves 5.0, the 204 at
        // 1,000,002 stores 1,000,002, and the 500 leaves 5.0 again.
        store().setValue(kLastSentKey, 5.0);
        now += 1;
        telemetry.sendEvent(QStringLiteral("heartbeat"), true);
        ASSERT_TRUE(waitFor(++count, accepted ? kSent : kTelemetryFailed));
        EXPECT_EQ(store().doubleValue(kLastSentKey), accepted ? now : 5.0);
    }
}

TEST_F(UsageTelemetryControllerTest, ThrottlesUnforcedEventsFromTheLastAcceptedRequest) {
    UsageTelemetryController& telemetry = make();
    telemetry.setSharingEnabled(true, nullptr);
    ASSERT_TRUE(waitFor(1, kSent));
    const double accepted = now;

    now = accepted + 100;
    telemetry.configure(nullptr);  // "app_opened" is skipped
    QTest::qWait(300);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(telemetry.lastStatusText(), kOn);

    // The clock steps back from accepted + 100. The forced event also moves the last-sent time, so
    // the next 540 s count from accepted + 1.
    now = accepted + 1;
    telemetry.sendEvent(QStringLiteral("enabled"), true);  // forced: goes out
    ASSERT_TRUE(waitFor(2, kSent));
    EXPECT_EQ(store().doubleValue(kLastSentKey), accepted + 1);

    // Exactly 540 s after the forced event, which is already enough: the limit itself lets an
    // event through.
    now = accepted + 1 + 540;
    telemetry.configure(nullptr);
    ASSERT_TRUE(waitFor(3, kSent));
    EXPECT_NE(server.requests().at(2).body.indexOf("\"eventType\":\"app_opened\""), -1);

    // A last-sent time in the future holds every unforced event until 540 s after it.
    store().setValue(kLastSentKey, now + 1000);
    telemetry.sendEvent(QStringLiteral("heartbeat"), false);
    // With the clock at 1,000,541 the stored time is 1,001,541. This step reaches 1,002,080, 539 s
    // past it, and the event is still held; one more second makes 540 and it goes out.
    now += 1000 + 539;
    telemetry.sendEvent(QStringLiteral("heartbeat"), false);
    QTest::qWait(300);
    EXPECT_EQ(server.requests().size(), 3);
    now += 1;
    telemetry.sendEvent(QStringLiteral("heartbeat"), false);
    ASSERT_TRUE(waitFor(4, kSent));
}

TEST_F(UsageTelemetryControllerTest, FailedEventLeavesTheThrottleOpen) {
    status = 500;
    UsageTelemetryController& telemetry = make();
    telemetry.setSharingEnabled(true, nullptr);
    ASSERT_TRUE(waitFor(1, kTelemetryFailed));
    EXPECT_FALSE(store().contains(kLastSentKey));
    status = 200;
    // Ten seconds would be far too soon after an accepted event. The unforced one goes out because
    // the failure stored no time.
    now += 10;
    telemetry.sendEvent(QStringLiteral("app_opened"), false);
    ASSERT_TRUE(waitFor(2, kSent));
}

TEST_F(UsageTelemetryControllerTest, HeartbeatComesAfterItsPeriodAndFollowsTheThrottle) {
    // The 900 ms pause below spans two periods of this timer, yet `now` stands still, so both
    // ticks find 0 s elapsed and send nothing.
    UsageTelemetryController& telemetry = make(std::chrono::milliseconds(400));
    telemetry.setSharingEnabled(true, nullptr);
    ASSERT_TRUE(waitFor(1, kSent));
    EXPECT_TRUE(telemetry.isHeartbeatRunning());
    // Within 540 s of the accepted event the heartbeat is skipped.
    QTest::qWait(900);
    EXPECT_EQ(server.requests().size(), 1);
    // Ten minutes on, it goes out.
    now += 600;
    ASSERT_TRUE(waitFor(2, kSent));
    EXPECT_NE(server.requests().at(1).body.indexOf("\"eventType\":\"heartbeat\""), -1);
    telemetry.setSharingEnabled(false, nullptr);
    EXPECT_FALSE(telemetry.isHeartbeatRunning());
}

TEST_F(UsageTelemetryControllerTest, OptingOutForgetsTheInstallation) {
    UsageTelemetryController& telemetry = make();
    telemetry.setSharingEnabled(true, nullptr);
    ASSERT_TRUE(waitFor(1, kSent));
    // Copied now, because opting out removes the key from the store.
    const QString first = *store().textValue(kIdKey);
    telemetry.setSharingEnabled(false, nullptr);
    EXPECT_EQ(telemetry.lastStatusText(), kOff);
    EXPECT_FALSE(store().contains(kIdKey));
    EXPECT_FALSE(store().contains(kLastSentKey));
    telemetry.setSharingEnabled(true, nullptr);
    ASSERT_TRUE(waitFor(2, kSent));
    const QString second = *store().textValue(kIdKey);
    EXPECT_NE(first, second);
    // The second request already carries the new id, so opting out sent nothing in between.
    EXPECT_NE(server.requests().at(1).body.indexOf(second.toUtf8()), -1);
}

TEST_F(UsageTelemetryControllerTest, KeepsAStoredUuidAndReplacesAnythingElse) {
    UsageTelemetryController& telemetry = make();
    const QString upper = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");
    store().setValue(kIdKey, upper);
    // A valid stored id comes back as it is, upper case included; only newly made ids are in lower
    // case.
    EXPECT_EQ(telemetry.ensureInstallationId(), upper);
    // The last entry is the same UUID in braces, and it is replaced too: only the bare form is
    // kept.
    for (const QString& stored :
         {QStringLiteral("not a uuid"), QString(), QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}")}) {
        store().setValue(kIdKey, stored);
        const QString made = telemetry.ensureInstallationId();
        EXPECT_NE(made, stored);
        EXPECT_EQ(made, made.toLower());
        EXPECT_EQ(store().textValue(kIdKey), made);
    }
}

TEST_F(UsageTelemetryControllerTest, SendsSystemForAnUnrecognisedLanguage) {
    UsageTelemetryController& telemetry = make();
    // The capital letter is the point: "english" is sent as it stands in the JSON test above, so
    // the match is case-sensitive.
    store().setValue(QStringLiteral("appLanguagePreference"), QStringLiteral("English"));
    telemetry.setSharingEnabled(true, nullptr);
    ASSERT_TRUE(waitFor(1, kSent));
    EXPECT_NE(server.requests().first().body.indexOf("\"languagePreference\":\"system\""), -1);
}

}  // namespace
}  // namespace nuvra::testing

#include <gtest/gtest.h>

#include "App/UpdateCheckerSupport.h"

namespace nuvra::testing {
namespace {

// The detail expected whenever a status has nothing more specific to say. It names the loopback
// server's host, so it must change if the harness serves the feed from another host.
const QString kHostDetail = QStringLiteral("Yeni sürümler 127.0.0.1 üzerinden güvenli olarak denetlenir.");
const QString kWarning = QStringLiteral("exclamationmark.triangle.fill");

struct Status {
    QString message;
    // nullopt means that no detail is published, which compares unequal to an empty string.
    std::optional<QString> detail;
    QString symbol;
    bool error;
};

// EXPECT rather than ASSERT, so one wrong status reports each field that differs and the test goes
// on.
void expectStatus(const AppUpdateController& c, const Status& s) {
    EXPECT_EQ(c.statusMessage(), s.message);
    EXPECT_EQ(c.statusDetail(), s.detail);
    EXPECT_EQ(c.statusSystemImage(), s.symbol);
    EXPECT_EQ(c.hasStatusError(), s.error);
}

// Has no description on purpose: the mandatory detail then has to come from the installed version.
// Build 42 is above the installed build 40.
const QByteArray kMandatoryFeed = feedDocument(
    "<item><title>2.1</title><enclosure sparkle:shortVersionString=\"2.1\" sparkle:version=\"42\" "
    "nuvra:updateKind=\"zorunlu\"/></item>");

// The rows of the status table that need no feed: unconfigured, and what checks and the updater's
// callbacks publish.
TEST(AppUpdateControllerTest, UnconfiguredCheckerRefusesEveryRequest) {
    UpdateCheckerHarness h;
    AppUpdateController& c = h.start(std::nullopt);
    expectStatus(c, {QStringLiteral("Güncelleme adresi yapılandırılmamış."), std::nullopt, kWarning, true});
    // Because the backend stays null here, this test must not emit signals through it or read its
    // counters.
    EXPECT_EQ(h.backend, nullptr);  // the updater is never started
    c.checkForUpdates();
    expectStatus(c, {QStringLiteral("Güncelleme kontrolü şu an hazır değil."), std::nullopt, kWarning, true});
    // The setting must not stick: it reads back as false, and the refusal stays on screen instead
    // of the text for automatic checks.
    c.setAutomaticallyChecksForUpdates(true);
    EXPECT_FALSE(c.automaticallyChecksForUpdates());
    expectStatus(c, {QStringLiteral("Güncelleme kontrolü şu an hazır değil."), std::nullopt, kWarning, true});
    EXPECT_TRUE(h.server.requests().isEmpty());
}

// One controller runs through all the rows, so their order matters: the mandatory flag and the
// downloaded entries carry over from step to step.
TEST(AppUpdateControllerTest, PublishesEachStatusOfTheTable) {
    UpdateCheckerHarness h;
    // Set before start, because the controller fetches the feed on its own without waiting for a
    // check.
    h.server.setResponder([](const ReceivedRequest&) { return LoopbackHttpsServer::answer(200, kMandatoryFeed); });
    AppUpdateController& c = h.start(h.server.url(QStringLiteral("/feed.xml")));
    // Must be read before the wait below, as the finished download replaces this status.
    expectStatus(
        c, {QStringLiteral("Güncelleme sistemi hazır."), kHostDetail, QStringLiteral("checkmark.seal.fill"), false});
    ASSERT_TRUE(h.waitForOwnDownload());
    // Own download: the newest entry (mandatory, without a description); the flag is not raised by it.
    expectStatus(c, {QStringLiteral("Zorunlu Güncelleme hazır: 2.1"), kHostDetail,
                     QStringLiteral("exclamationmark.octagon.fill"), false});
    EXPECT_FALSE(c.requiresMandatoryUpdate());
    ASSERT_EQ(c.supportedAppcastMetadata().size(), 1);

    // A check while the updater is busy: hourglass, nothing started, no check time.
    h.backend->setCanCheck(false);
    c.checkForUpdates();
    expectStatus(c, {QStringLiteral("Güncelleme kontrolü şu an hazır değil."),
                     QStringLiteral("Lütfen birkaç saniye sonra tekrar deneyin."), QStringLiteral("hourglass"), false});
    // The count shows that the refusal happened in the controller and the request never reached
    // the backend.
    EXPECT_EQ(h.backend->checks, 0);
    EXPECT_FALSE(c.lastCheckText());

    h.backend->setCanCheck(true);
    c.checkForUpdates();
    expectStatus(c, {QStringLiteral("Güncellemeler denetleniyor..."), kHostDetail,
                     QStringLiteral("arrow.clockwise.circle.fill"), false});
    EXPECT_EQ(h.backend->checks, 1);
    EXPECT_TRUE(c.isUpdaterCheckInProgress());
    // has_value() comes first so that an empty optional fails the expectation instead of being
    // dereferenced.
    EXPECT_TRUE(c.lastCheckText().has_value() && c.lastCheckText()->contains(QStringLiteral("2026")));

    // The expectation follows with no turn of the event loop, so the controller has to handle the
    // signal before emit returns. A queued connection would still show the previous status.
    emit h.backend->didFinishLoadingFeed();
    expectStatus(
        c, {QStringLiteral("Sürüm bilgisi indirildi."), kHostDetail, QStringLiteral("checkmark.seal.fill"), false});

    // Version 2.1 with build 42 matches the downloaded entry, which makes the update mandatory
    // and, unlike the download alone, raises the flag.
    emit h.backend->didFindValidUpdate(QStringLiteral("2.1"), QStringLiteral("42"));
    expectStatus(c, {QStringLiteral("Zorunlu Güncelleme hazır: 2.1"), kHostDetail,
                     QStringLiteral("exclamationmark.octagon.fill"), false});
    EXPECT_TRUE(c.requiresMandatoryUpdate());
    EXPECT_EQ(c.mandatoryUpdateDetail(),
              QStringLiteral("Kurulu sürüm: v2.0 (40). Bu sürümle devam edilemez; güncelleme kurulmalı."));

    // Cancelled and failed checks leave the flag raised.
    emit h.backend->didAbortWithError({QString::fromLatin1(kUpdaterErrorDomain), 4007, QStringLiteral("x")});
    expectStatus(c, {QStringLiteral("Güncelleme iptal edildi."), kHostDetail, QStringLiteral("xmark.circle"), false});
    emit h.backend->didAbortWithError({QString::fromLatin1(kUpdaterErrorDomain), 4008, QStringLiteral("x")});
    EXPECT_EQ(c.statusMessage(), QStringLiteral("Güncelleme iptal edildi."));
    // The updater's own text "x" must not appear: for this code the controller shows its own
    // advice.
    emit h.backend->didAbortWithError({QString::fromLatin1(kUpdaterErrorDomain), 1005, QStringLiteral("x")});
    expectStatus(c, {QStringLiteral("Güncelleme kontrolü tamamlanamadı."),
                     QStringLiteral("Nuvra'i Uygulamalar klasörüne taşıyıp yeniden açın."), kWarning, true});
    // The domain counts as well as the code: 1001 from another domain is a real failure shown with
    // its own text, while 1001 from the updater's domain, further down, means there is no update.
    emit h.backend->didAbortWithError({QStringLiteral("other"), 1001, QStringLiteral("elsewhere")});
    expectStatus(c,
                 {QStringLiteral("Güncelleme kontrolü tamamlanamadı."), QStringLiteral("elsewhere"), kWarning, true});
    EXPECT_TRUE(c.requiresMandatoryUpdate());

    // "No update" in either form lowers it.
    emit h.backend->didAbortWithError({QString::fromLatin1(kUpdaterErrorDomain), 1001, QStringLiteral("x")});
    expectStatus(c, {QStringLiteral("Nuvra güncel."), kHostDetail, QStringLiteral("checkmark.circle.fill"), false});
    EXPECT_FALSE(c.requiresMandatoryUpdate());
    EXPECT_FALSE(c.mandatoryUpdateDetail());
    // Raises the flag again, so that the second form of "no update" also has something to lower.
    emit h.backend->didFindValidUpdate(QStringLiteral("2.1"), QStringLiteral("42"));
    EXPECT_TRUE(c.requiresMandatoryUpdate());
    emit h.backend->didNotFindUpdate();
    EXPECT_FALSE(c.requiresMandatoryUpdate());
    EXPECT_EQ(c.latestUpdateKind(), AppUpdateKind::none);

    // A found update that matches no entry is normal, named by its version text when the display one is empty.
    emit h.backend->didFindValidUpdate(QString(), QStringLiteral("99"));
    expectStatus(c, {QStringLiteral("Normal Güncelleme hazır: 99"), kHostDetail,
                     QStringLiteral("arrow.down.circle.fill"), false});

    c.setAutomaticallyChecksForUpdates(true);
    expectStatus(c, {QStringLiteral("Otomatik güncelleme denetimi açık."), kHostDetail,
                     QStringLiteral("checkmark.circle.fill"), false});
    EXPECT_TRUE(c.automaticallyChecksForUpdates());
    c.setAutomaticallyChecksForUpdates(false);
    expectStatus(c, {QStringLiteral("Otomatik güncelleme denetimi kapalı."), kHostDetail,
                     QStringLiteral("pause.circle"), false});
    EXPECT_FALSE(c.automaticallyChecksForUpdates());
}

// The feed marks this entry with a plain mandatoryUpdate="1" instead of the namespaced kind used
// above. Its description replaces the installed-version sentence in both the mandatory detail and
// the status detail.
TEST(AppUpdateControllerTest, DescribedMandatoryEntryExplainsItself) {
    UpdateCheckerHarness h;
    h.server.setResponder([](const ReceivedRequest&) {
        return LoopbackHttpsServer::answer(
            200,
            feedDocument("<item><description>Eski sürüm kapatıldı.</description><enclosure "
                         "sparkle:shortVersionString=\"2.1\" sparkle:version=\"42\" mandatoryUpdate=\"1\"/></item>"));
    });
    AppUpdateController& c = h.start(h.server.url(QStringLiteral("/feed.xml")));
    // Without the entry in place, the version emitted next would match nothing and count as a
    // normal update.
    ASSERT_TRUE(h.waitForOwnDownload());
    emit h.backend->didFindValidUpdate(QStringLiteral("2.1"), QStringLiteral("42"));
    EXPECT_TRUE(c.requiresMandatoryUpdate());
    EXPECT_EQ(c.mandatoryUpdateDetail(), QStringLiteral("Eski sürüm kapatıldı."));
    EXPECT_EQ(c.statusDetail(), QStringLiteral("Eski sürüm kapatıldı."));
}

TEST(AppUpdateControllerTest, FailedOwnDownloadDuringACheckLeavesTheCheckOnScreen) {
    UpdateCheckerHarness h;
    h.server.setResponder([](const ReceivedRequest&) { return std::nullopt; });  // holds the download
    AppUpdateController& c = h.start(h.server.url(QStringLiteral("/feed.xml")),
                                     {std::chrono::milliseconds(300), std::chrono::milliseconds(600), 524288});
    c.checkForUpdates();
    // Longer than both durations given to start together (300 + 600 = 900 ms), so the held
    // download has time to fail while the check is still shown.
    QTest::qWait(1500);
    EXPECT_EQ(c.statusMessage(), QStringLiteral("Güncellemeler denetleniyor..."));
    EXPECT_FALSE(c.hasStatusError());
}

TEST(AppUpdateControllerTest, AcceptsOnlyHttpsFeedAddressesWithAHost) {
    const struct {
        // A QVariant, because the recorded value may be missing or not be a string; the last two
        // rows cover the number 5 and an invalid value.
        QVariant recorded;
        bool accepted;
    } cases[] = {
        {QStringLiteral("https://updates.example.com/feed.xml"), true},
        {QStringLiteral("  https://updates.example.com/feed.xml \n"), true},
        {QStringLiteral("HTTPS://updates.example.com/feed.xml"), true},
        {QStringLiteral("http://updates.example.com/feed.xml"), false},
        {QStringLiteral("file:///etc/passwd"), false},
        {QStringLiteral("ftp://updates.example.com/feed.xml"), false},
        {QStringLiteral("https:///feed.xml"), false},
        {QStringLiteral("https://"), false},
        {QStringLiteral("updates.example.com/feed.xml"), false},
        {QString(), false},
        {QVariant(5), false},
        {QVariant(), false},
    };
    for (const auto& c : cases) {
        // Names the address in a failure message, since all rows share the same expectations.
        SCOPED_TRACE(c.recorded.toString().toStdString());
        const auto url = appcastFeedURL(c.recorded);
        EXPECT_EQ(url.has_value(), c.accepted);
        if (url) {
            // Also shows that surrounding spaces and the line break are trimmed and that an
            // upper-case scheme does no harm.
            EXPECT_EQ(url->host(), QStringLiteral("updates.example.com"));
        }
        if (c.accepted) continue;
        // Refused addresses leave the checker unconfigured, without a word about a secure check.
        UpdateCheckerHarness h;
        // For a refused row url is nullopt, so this starts the controller as if no address had
        // been recorded.
        AppUpdateController& controller = h.start(url);
        EXPECT_EQ(controller.statusMessage(), QStringLiteral("Güncelleme adresi yapılandırılmamış."));
        EXPECT_FALSE(controller.feedHostDetail());
    }
}

}  // namespace
}  // namespace nuvra::testing

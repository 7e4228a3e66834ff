/*
 * Runs the app's update check against an HTTPS server inside the test process and reads the
 * outcome from the controller's status message, detail and error flag. Each test sets the
 * responder before calling start, so the answer is in place when the request arrives, then waits
 * for the download before it asserts anything. A new harness per case keeps the recorded requests
 * of one case out of the next.
 */
#include <gtest/gtest.h>

#include <QSslSocket>

#include "App/UpdateCheckerSupport.h"

namespace nuvra::testing {
namespace {

// Compared word for word with the controller's status message, so a change to either text in the
// application must be made here too.
const QString kFailed = QStringLiteral("Güncelleme kontrolü tamamlanamadı.");
const QString kCurrent = QStringLiteral("Nuvra güncel.");
const QByteArray kOlderItem = "<item><enclosure sparkle:shortVersionString=\"1.0\" sparkle:version=\"1\"/></item>";

TEST(FeedDownloadTest, AcceptsOnly2xxAnswers) {
    // 199/200 and 299/300 pin both edges of the accepted range; 304 counts as a failure like the
    // rest.
    const std::pair<int, bool> cases[] = {{199, false}, {200, true},  {299, true}, {300, false},
                                          {304, false}, {404, false}, {500, false}};
    for (const auto& [status, accepted] : cases) {
        SCOPED_TRACE(status);
        UpdateCheckerHarness h;
        // A plain copy, because a lambda cannot capture a structured binding before C++20. It is
        // held by value since the responder runs later, when the request comes in.
        const int code = status;
        h.server.setResponder(
            [code](const ReceivedRequest&) { return LoopbackHttpsServer::answer(code, feedDocument(kOlderItem)); });
        AppUpdateController& c = h.start(h.server.url(QStringLiteral("/feed.xml")),
                                         {std::chrono::seconds(2), std::chrono::seconds(3), 524288});
        ASSERT_TRUE(h.waitForOwnDownload());
        EXPECT_EQ(c.statusMessage(), accepted ? kCurrent : kFailed);
        EXPECT_EQ(c.hasStatusError(), !accepted);
        // Fatal on purpose: first() must not be called on an empty list.
        ASSERT_FALSE(h.server.requests().isEmpty());
        const ReceivedRequest& request = h.server.requests().first();
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.header("accept"), "application/rss+xml, application/xml;q=0.9, */*;q=0.1");
        EXPECT_FALSE(request.header("cookie"));
    }
}

TEST(FeedDownloadTest, BoundsTheBodyAtItsLimit) {
    for (const qsizetype size : {qsizetype(524288), qsizetype(524289)}) {
        SCOPED_TRACE(size);
        UpdateCheckerHarness h;
        const QByteArray body = feedDocument(kOlderItem, size);
        // The bound is tested to the byte, so the padded document must have exactly the intended
        // length.
        ASSERT_EQ(body.size(), size);
        h.server.setResponder([body](const ReceivedRequest&) { return LoopbackHttpsServer::answer(200, body); });
        // No limits are passed, so this also pins the default bound: 524288 bytes pass and 524289
        // fail.
        AppUpdateController& c = h.start(h.server.url(QStringLiteral("/feed.xml")));
        ASSERT_TRUE(h.waitForOwnDownload());
        EXPECT_EQ(c.statusMessage(), size == 524288 ? kCurrent : kFailed);
        if (size > 524288) {
            EXPECT_EQ(c.statusDetail(), QStringLiteral("Sunucunun yanıtı izin verilen boyutu aşıyor."));
        }
    }
}

TEST(FeedDownloadTest, CutsAnUndeclaredBodyOffWhileItStreams) {
    // No length and a connection that never ends: only a bound on the stream ends this early.
    UpdateCheckerHarness h;
    // The server closes a connection only when the reply contains "Connection: close", so leaving
    // that out keeps this one open. The 600000 spaces exceed the bound of 524288 by 75712 bytes.
    h.server.setResponder([](const ReceivedRequest&) {
        return QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\n\r\n") + QByteArray(600000, ' ');
    });
    // The time-outs are far away: the size message, not the time-out's, says the bound ended it.
    AppUpdateController& c = h.start(h.server.url(QStringLiteral("/feed.xml")),
                                     {std::chrono::seconds(20), std::chrono::seconds(20), 524288});
    ASSERT_TRUE(h.waitForOwnDownload(15000));
    EXPECT_EQ(c.statusMessage(), kFailed);
    EXPECT_EQ(c.statusDetail(), QStringLiteral("Sunucunun yanıtı izin verilen boyutu aşıyor."));
}

TEST(FeedDownloadTest, GivesUpOnAServerThatNeverAnswers) {
    UpdateCheckerHarness h;
    // With nullopt the server records the request but writes nothing, so the client's own time-out
    // has to end the wait.
    h.server.setResponder([](const ReceivedRequest&) { return std::nullopt; });
    AppUpdateController& c = h.start(h.server.url(QStringLiteral("/feed.xml")),
                                     {std::chrono::milliseconds(300), std::chrono::milliseconds(500), 524288});
    ASSERT_TRUE(h.waitForOwnDownload(5000));
    EXPECT_EQ(c.statusMessage(), kFailed);
    EXPECT_EQ(c.statusDetail(), QStringLiteral("Sunucu zamanında yanıt vermedi."));
}

TEST(FeedDownloadTest, RefusesARedirectToPlainHttp) {
    UpdateCheckerHarness h;
    // Host and port stay the same and only the scheme changes, which leaves the scheme as the
    // reason for the refusal.
    const QUrl plain = QUrl(h.server.url(QStringLiteral("/plain.xml"))
                                .toString()
                                .replace(QStringLiteral("https:"), QStringLiteral("http:")));
    h.server.setResponder([plain](const ReceivedRequest& request) {
        if (request.path == "/feed.xml")
            return LoopbackHttpsServer::answer(301, {}, "Location: " + plain.toEncoded() + "\r\n");
        return LoopbackHttpsServer::answer(200, feedDocument(kOlderItem));
    });
    AppUpdateController& c = h.start(h.server.url(QStringLiteral("/feed.xml")));
    ASSERT_TRUE(h.waitForOwnDownload());
    EXPECT_EQ(c.statusMessage(), kFailed);
    EXPECT_EQ(c.statusDetail(), QStringLiteral("Güvenli olmayan bir adrese yönlendirme reddedildi."));
    EXPECT_EQ(h.server.requests().size(), 1);
}

TEST(FeedDownloadTest, FollowsARedirectThatStaysOnHttps) {
    UpdateCheckerHarness h;
    const QUrl moved = h.server.url(QStringLiteral("/moved.xml"));
    h.server.setResponder([moved](const ReceivedRequest& request) {
        // Only the first path redirects. Since an answer outside 2xx fails the check, kCurrent
        // below means that the feed at the second path was read.
        if (request.path == "/feed.xml")
            return LoopbackHttpsServer::answer(301, {}, "Location: " + moved.toEncoded() + "\r\n");
        return LoopbackHttpsServer::answer(200, feedDocument(kOlderItem));
    });
    AppUpdateController& c = h.start(h.server.url(QStringLiteral("/feed.xml")));
    ASSERT_TRUE(h.waitForOwnDownload());
    EXPECT_EQ(c.statusMessage(), kCurrent);
}

TEST(FeedDownloadTest, AFeedThatIsNotXmlReadsAsCurrent) {
    UpdateCheckerHarness h;
    // The elements are never closed, so parsing fails although the download succeeds. That counts
    // as nothing newer, not as a failed check.
    h.server.setResponder([](const ReceivedRequest&) { return LoopbackHttpsServer::answer(200, "<rss><item>"); });
    AppUpdateController& c = h.start(h.server.url(QStringLiteral("/feed.xml")));
    ASSERT_TRUE(h.waitForOwnDownload());
    EXPECT_EQ(c.statusMessage(), kCurrent);
    EXPECT_TRUE(c.supportedAppcastMetadata().isEmpty());
}

}  // namespace
}  // namespace nuvra::testing

/*
 * Tests the updater backend end to end: a check downloads the feed from a local HTTPS server,
 * compares its items with the installed version 2.0 (build 40) and reports through signals. Tests
 * attach their spies before the check starts and wait for didFinishUpdateCycle before reading the
 * other spies' counts. The fixture shares the feed, the settings store and the list of opened
 * pages between all backends that one test makes.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "App/FeedUpdaterBackend.h"
#include "App/UpdateCheckerSupport.h"
#include "Core/SettingsStore.h"

namespace nuvra::testing {
namespace {

class FeedUpdaterBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its settings folder.
        ASSERT_TRUE(m_folder.isValid());
        store = std::make_unique<SettingsStore>(m_folder.filePath(QStringLiteral("settings.json")));
        // The feed member is read at each request, not copied here, so a test can replace it after
        // SetUp.
        server.setResponder([this](const ReceivedRequest&) { return LoopbackHttpsServer::answer(200, feed); });
    }
    // The default interval of 24 hours keeps the timer out of tests that start their checks by
    // hand.
    std::unique_ptr<FeedUpdaterBackend> make(std::chrono::milliseconds interval = std::chrono::hours(24)) {
        FeedUpdaterBackend::Options options;
        options.feed = server.url(QStringLiteral("/feed.xml"));
        options.limits = {std::chrono::seconds(5), std::chrono::seconds(5), 524288};
        options.installedShortVersion = QStringLiteral("2.0");
        options.installedBuildNumber = QStringLiteral("40");
        options.releasePage = QUrl(QStringLiteral("https://zelvosoftware.example/nuvra"));
        options.checkInterval = interval;
        // Records the page instead of opening a browser, so tests can compare exactly what would
        // have been shown.
        options.openReleasePage = [this](const QUrl& page) { opened.append(page); };
        return std::make_unique<FeedUpdaterBackend>(session, *store, options);
    }

    LoopbackHttpsServer server;
    // Must stay declared after the server: members are initialised in declaration order, and this
    // one needs the server's certificate settings.
    HttpSession session{server.clientConfiguration()};
    std::unique_ptr<SettingsStore> store;
    QByteArray feed = feedDocument(
        "<item><enclosure sparkle:shortVersionString=\"2.1\" sparkle:version=\"42\"/></item>"
        "<item><enclosure sparkle:shortVersionString=\"1.0\" sparkle:version=\"1\"/></item>");
    QList<QUrl> opened;

private:
    QTemporaryDir m_folder;
};

TEST_F(FeedUpdaterBackendTest, AUserCheckReportsTheNewestItemAndOpensItsReleasePage) {
    auto backend = make();
    QSignalSpy found(backend.get(), &UpdaterBackend::didFindValidUpdate);
    QSignalSpy finished(backend.get(), &UpdaterBackend::didFinishUpdateCycle);
    QSignalSpy loaded(backend.get(), &UpdaterBackend::didFinishLoadingFeed);
    backend->checkForUpdates();
    EXPECT_FALSE(backend->canCheckForUpdates());  // one check at a time
    // The wait runs the event loop, which the server in this thread also needs to answer. It
    // returns at the signal; the minute is only an upper limit.
    ASSERT_TRUE(finished.wait(60'000));
    EXPECT_TRUE(backend->canCheckForUpdates());
    EXPECT_EQ(loaded.size(), 1);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().at(0).toString(), QStringLiteral("2.1"));
    EXPECT_EQ(found.first().at(1).toString(), QStringLiteral("42"));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://zelvosoftware.example/nuvra"))});
}

TEST_F(FeedUpdaterBackendTest, OpensTheItemsOwnReleasePageWhenItIsHttps) {
    // Each row pairs the newest item's markup with the page expected to open. An atom:link is
    // passed over and spaces around the address are trimmed; an http or file address, or no link
    // at all, falls back to the configured release page.
    const struct {
        const char* link;
        const char* opened;
    } cases[] = {
        {"<link>https://zelvosoftware.example/nuvra/2.1</link>", "https://zelvosoftware.example/nuvra/2.1"},
        {"<atom:link href=\"x\"/><link> https://zelvosoftware.example/nuvra/2.1 </link>",
         "https://zelvosoftware.example/nuvra/2.1"},
        {"<link>http://zelvosoftware.example/nuvra/2.1</link>", "https://zelvosoftware.example/nuvra"},
        {"<link>file:///usr/bin/nuvra</link>", "https://zelvosoftware.example/nuvra"},
        {"", "https://zelvosoftware.example/nuvra"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        // The fixture lives through the whole loop, so pages from the previous row would otherwise
        // still be in the list.
        opened.clear();
        // The older item comes first here, while the fixture's default feed has it last: the
        // choice must follow the version, not the position, and the older item's link must not be
        // used.
        feed = feedDocument(QByteArray("<item><link>https://zelvosoftware.example/old</link><enclosure "
                                       "sparkle:shortVersionString=\"1.0\" sparkle:version=\"1\"/></item><item>") +
                            c.link + "<enclosure sparkle:shortVersionString=\"2.1\" sparkle:version=\"42\"/></item>");
        auto backend = make();
        QSignalSpy finished(backend.get(), &UpdaterBackend::didFinishUpdateCycle);
        backend->checkForUpdates();
        ASSERT_TRUE(finished.wait(60'000));
        EXPECT_EQ(opened, QList<QUrl>{QUrl(QString::fromLatin1(c.opened))});
    }
}

TEST_F(FeedUpdaterBackendTest, NothingNewerAndUnreadableFeedsAreReportedAsSuch) {
    // Same version and build as installed: equal does not count as newer.
    feed = feedDocument("<item><enclosure sparkle:shortVersionString=\"2.0\" sparkle:version=\"40\"/></item>");
    auto backend = make();
    QSignalSpy none(backend.get(), &UpdaterBackend::didNotFindUpdate);
    QSignalSpy aborted(backend.get(), &UpdaterBackend::didAbortWithError);
    QSignalSpy finished(backend.get(), &UpdaterBackend::didFinishUpdateCycle);
    backend->checkForUpdates();
    ASSERT_TRUE(finished.wait(60'000));
    EXPECT_EQ(none.size(), 1);

    // Replaces the responder from SetUp. The same backend is used again, which also shows that a
    // new check can follow a finished one, and that a failed check still ends its cycle.
    server.setResponder([](const ReceivedRequest&) { return LoopbackHttpsServer::answer(500, {}); });
    backend->checkForUpdates();
    ASSERT_TRUE(finished.wait(60'000));
    ASSERT_EQ(aborted.size(), 1);
    const auto error = aborted.first().at(0).value<UpdaterError>();
    EXPECT_EQ(error.domain, QString::fromLatin1(kUpdaterErrorDomain));
    EXPECT_EQ(error.code, kUpdaterFeedError);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(FeedUpdaterBackendTest, AutomaticChecksPersistAndRunOnTheirTimerWithoutOpeningAnything) {
    {
        // The inner scope destroys this backend before the next is made, so the setting can reach
        // the second one only through the store.
        auto backend = make();
        EXPECT_FALSE(backend->automaticallyChecksForUpdates());
        backend->setAutomaticallyChecksForUpdates(true);
    }
    auto backend = make(std::chrono::milliseconds(200));
    EXPECT_TRUE(backend->automaticallyChecksForUpdates());
    QSignalSpy found(backend.get(), &UpdaterBackend::didFindValidUpdate);
    // Nothing here calls checkForUpdates, so the signal must come from an automatic check.
    ASSERT_TRUE(found.wait(60'000));
    // The feed offers 2.1, yet no page opens: that is kept for checks the user asks for.
    EXPECT_TRUE(opened.isEmpty());
    backend->setAutomaticallyChecksForUpdates(false);
    const qsizetype requests = server.requests().size();
    // 600 ms spans three intervals of 200 ms, room for a timer that is still running to exceed the
    // one request allowed below.
    QTest::qWait(600);
    EXPECT_LE(server.requests().size(), requests + 1);  // at most one that was already under way
}

}  // namespace
}  // namespace nuvra::testing

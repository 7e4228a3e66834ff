/*
 * Runs ContentSearch against real files and packed volumes and checks which items match, which
 * snippet comes back and what is left on disk. A search takes its text from an extracted folder,
 * from a plain archive, or, when given neither, from a volume it decrypts with the access context.
 * In that last case the result carries the path of the decrypted archive, and the caller must
 * remove it. The decryptor's call counters show whether a key derivation was reached, which is how
 * the blank and cancelled searches are checked. Some tests go through ArchiveBackgroundWorker,
 * where the search also has to respect cancellation in the queue.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "Core/CancellationToken.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"
#include "Vault/Reading/ContentSearch.h"
#include "DecryptedVolumeSupport.h"

namespace nuvra {
namespace {

using namespace readingtest;

class ContentSearchTest : public ReadingFixture {
protected:
    // Writes the content as a real file and searches it with a folder as the sole source: no
    // archive and no access context, so a miss cannot be made up for elsewhere.
    BackgroundSearchResult searchFolder(const QString& name, const QByteArray& content, const QString& query) {
        tree.file("search/" + name, content);
        return ContentSearch::search({itemOf(name, false, content.size())}, query, tree.path("search"), std::nullopt,
                                     nullptr, false, &decryptor);
    }
};

// Each row is one file and one query. Together the rows fix that case is ignored but accents are
// not, that the query is trimmed, that line breaks become spaces, and that a snippet keeps at most
// 40 characters before the match and 60 after it.
TEST_F(ContentSearchTest, SnippetsFollowTheMatchingRules) {
    const QString x100(100, u'x');
    const QString y100(100, u'y');
    QString combining;  // 50 user-perceived characters of two code units each, which no composition joins
    // 100 code units in total. The snippet keeps 40 characters before the match, which here are 80
    // code units, hence right(80) in the last row. Counting code units instead would return half
    // as much text.
    for (int i = 0; i < 50; ++i) combining += QString::fromUtf8("q\xcc\x81");
    struct Case {
        QString text;
        QString query;
        // Empty when the query must not match at all.
        std::optional<QString> snippet;
    };
    const Case cases[] = {
        {"Merhaba Dünya", "merhaba", "Merhaba Dünya"},
        {"MERHABA DÜNYA", "dünya", "MERHABA DÜNYA"},
        {"x Merhaba y", "  merhaba \n", "x Merhaba y"},
        {"Kafe ve café", "CAFÉ", "Kafe ve café"},
        {"bir cafe", "café", std::nullopt},  // accents must match
        {"bir café", "cafe", std::nullopt},
        {QString::fromUtf8("bir cafe\xcc\x81"), "café", "bir café"},  // canonically equal forms match
        {QString::fromUtf8("q\xcc\x81"), "q", std::nullopt},          // never half a character
        {"a", "A", "a"},
        {"first line\nsecond hit\nthird", "hit", "first line second hit third"},
        {"   hit   ", "hit", "hit"},
        {x100 + "HIT" + y100, "hit", QString(40, u'x') + "HIT" + QString(60, u'y')},
        {"hit" + y100, "hit", "hit" + QString(60, u'y')},
        {x100 + "hit", "hit", QString(40, u'x') + "hit"},
        {combining + "HIT", "hit", combining.right(80) + "HIT"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(30).toStdString() + " / " + c.query.toStdString());
        // A new name per row keeps each result tied to its own file.
        const QString name = QStringLiteral("f%1.txt").arg(n++);
        const BackgroundSearchResult result = searchFolder(name, c.text.toUtf8(), c.query);
        if (c.snippet) {
            EXPECT_EQ(result.matches.value(name), *c.snippet);
        } else {
            EXPECT_FALSE(result.matches.contains(name));
        }
    }
}

TEST_F(ContentSearchTest, BytesThatAreNotUTF8AreReadAsLatin1) {
    // A lone E9 byte is an incomplete UTF-8 sequence, so the file falls back to Latin-1, where
    // that byte is é.
    EXPECT_EQ(searchFolder("latin.txt", "\xE9", "é").matches.value("latin.txt"), "é");
    EXPECT_EQ(searchFolder("caf.txt", "caf\xE9 au lait", "CAFÉ").matches.value("caf.txt"), "café au lait");
    // An overlong form and an encoded surrogate are not UTF-8 either.
    EXPECT_EQ(searchFolder("overlong.txt", "\xC0\xAF", "à").matches.value("overlong.txt"), "À¯");
    // Under the fallback each byte becomes one character: ED is í, A0 a no-break space and 80 a
    // control character. A lenient UTF-8 decoder would give a single replacement or surrogate
    // instead.
    EXPECT_EQ(searchFolder("surrogate.txt", "\xED\xA0\x80", "í").matches.value("surrogate.txt"), "í\u00A0\u0080");
}

TEST_F(ContentSearchTest, ABlankQueryReadsAndDecryptsNothing) {
    const VaultAccessContext context = contextFor(decryptor.mainPassword);
    // The context holds the right password, so a decryption could succeed. The zero count below
    // therefore shows that the blank query ended the search earlier.
    const BackgroundSearchResult result = ContentSearch::search(
        {itemOf(main.manifest, "top.txt")}, " \n\t ", std::nullopt, std::nullopt, &context, false, &decryptor);
    EXPECT_TRUE(result.matches.isEmpty());
    EXPECT_FALSE(result.materializedArchiveURL);
    EXPECT_EQ(decryptor.mainCalls, 0);
}

TEST_F(ContentSearchTest, FilesUpTo16MiBAreSearchedInTheFolderAndInTheArchive) {
    // 16 MiB. A file of exactly this size is searched, and one byte more excludes it.
    constexpr qsizetype kLimit = 16'777'216;
    QByteArray exact(kLimit, 'a');
    exact.replace(0, 6, "needle");
    // Also begins with the search word, so its size is the one thing that can keep it out of the
    // result.
    QByteArray over = exact + 'a';
    tree.file("big/exact.txt", exact);
    tree.file("big/over.txt", over);
    const PackedVolume big = pack(tree, {"big/exact.txt", "big/over.txt"}, "big.zip", QString());
    const QList<ArchiveItem> items{itemOf("exact.txt", false, kLimit), itemOf("over.txt", false, kLimit + 1)};
    // Folder and archive must give the same answer. The match is at the start of the file, so the
    // snippet has nothing before it and 60 characters after it.
    const auto expectOnlyExact = [&](const BackgroundSearchResult& result) {
        EXPECT_EQ(result.matches.keys(), QStringList{"exact.txt"});
        EXPECT_EQ(result.matches.value("exact.txt"), "needle" + QString(60, u'a'));
    };
    expectOnlyExact(ContentSearch::search(items, "needle", tree.path("big"), std::nullopt, nullptr, false, &decryptor));
    expectOnlyExact(ContentSearch::search(items, "needle", std::nullopt, big.zip, nullptr, false, &decryptor));
}

TEST_F(ContentSearchTest, FoldersAreSkippedAndAFileMissingInTheFolderIsReadFromTheArchive) {
    const QString root = tree.path("root");
    // Extracts just Docs/a.txt, which leaves top.txt to be found in the archive.
    FileService::extractItem({"Docs/a.txt"}, main.zip, root);
    const QList<ArchiveItem> items{itemOf(main.manifest, "Docs"), itemOf(main.manifest, "Docs/a.txt"),
                                   itemOf(main.manifest, "top.txt")};
    // The name of the folder Docs contains an "o" too, but names are not searched. The text of
    // Docs/a.txt has none, so top.txt is the one match.
    const BackgroundSearchResult viaArchive =
        ArchiveBackgroundWorker().search(items, "o", root, main.zip, nullptr, false);
    EXPECT_EQ(viaArchive.matches.size(), 1);
    EXPECT_EQ(viaArchive.matches.value("top.txt"), "top of the main volume");
    // The archive was passed in as a plain file, so there is no decrypted copy to hand over.
    EXPECT_FALSE(viaArchive.materializedArchiveURL);

    // With no source at all there is nothing to find and nothing fails.
    EXPECT_TRUE(
        ArchiveBackgroundWorker().search(items, "top", std::nullopt, std::nullopt, nullptr, false).matches.isEmpty());
}

TEST_F(ContentSearchTest, ASearchThatDecryptsHandsTheArchiveOverOrRemovesItWhenCancelled) {
    const VaultAccessContext context = contextFor(decryptor.mainPassword);
    const QList<ArchiveItem> items{itemOf(main.manifest, "Docs/a.txt")};
    // Neither folder nor archive is given, which forces the decryption.
    const BackgroundSearchResult result =
        ContentSearch::search(items, "dünya", std::nullopt, std::nullopt, &context, false, &decryptor);
    EXPECT_EQ(result.matches.value("Docs/a.txt"), "Merhaba Dünya");
    ASSERT_TRUE(result.materializedArchiveURL);
    EXPECT_EQ(modeOf(*result.materializedArchiveURL), 0600u);
    // Must happen before the last check of this test, which expects no decrypted archive on disk.
    FileService::securelyRemoveItem(*result.materializedArchiveURL);

    CancellationToken token;
    token.cancel();
    // Makes the token the current one for this thread, so the direct call below sees the
    // cancellation without taking a token parameter.
    CancellationScope scope(token);
    EXPECT_THROW(ContentSearch::search(items, "dünya", std::nullopt, std::nullopt, &context, false, &decryptor),
                 TaskCancelled);
    EXPECT_EQ(decryptor.mainCalls, 1);  // a cancelled search derives no key
    EXPECT_TRUE(temporaryItems("preview-materialized").isEmpty());
}

// On a real worker: a search cancelled while it waits in the queue never runs, and one cancelled just as
// it starts stops before the decryption (and so before the key derivation).
TEST_F(ContentSearchTest, ACancelledSearchOnTheWorkerNeverDecrypts) {
    ArchiveBackgroundWorker::Configuration configuration;
    configuration.name = QStringLiteral("search-test");
    // The deleter does nothing because the worker merely borrows the decryptor, which the test
    // still reads afterwards.
    configuration.volumeDecryptor = std::shared_ptr<VolumeDecrypting>(&decryptor, [](VolumeDecrypting*) {});
    ArchiveBackgroundWorker worker(configuration);
    const VaultAccessContext context = contextFor(decryptor.mainPassword);
    const QList<ArchiveItem> items{itemOf(main.manifest, "Docs/a.txt")};
    // Written on the worker's thread and read on the test's thread, hence atomic.
    std::atomic<bool> searchRan{false};
    const auto search = [&] {
        // Set before the search so that it records the start even when the search throws.
        searchRan = true;
        return worker.search(items, "dünya", std::nullopt, std::nullopt, &context, false);
    };

    struct Case {
        const char* name;
        bool cancelWhileQueued;
    };
    for (const Case& c : {Case{"while queued", true}, Case{"as it starts", false}}) {
        SCOPED_TRACE(c.name);
        searchRan = false;
        CancellationToken token;
        std::promise<void> gate;
        std::shared_future<void> opened = gate.get_future().share();
        // Occupies the worker until the gate opens, so the search job queued next cannot start
        // early. The future is captured by value, which keeps the shared state alive for the job.
        QFuture<void> holding = worker.run(CancellationToken(), [opened] { opened.wait(); });
        QFuture<BackgroundSearchResult> searching = c.cancelWhileQueued
                                                        ? worker.run(token, search)
                                                        : worker.run(token, [&] {
                                                              // The job has already started, so the queue can no
                                                              // longer drop it. The search itself has to notice
                                                              // the token.
                                                              token.cancel();
                                                              return search();
                                                          });
        // Must come before the gate opens, otherwise the search could start first and the case
        // would test something else.
        if (c.cancelWhileQueued) token.cancel();
        gate.set_value();
        holding.waitForFinished();
        // Waiting on the future rethrows what the job threw. It also ends the job before the token
        // and the gate, which belong to this loop pass, are destroyed.
        EXPECT_THROW(searching.waitForFinished(), TaskCancelled);
        EXPECT_EQ(searchRan.load(), !c.cancelWhileQueued);
    }
    EXPECT_EQ(decryptor.mainCalls, 0);
    EXPECT_TRUE(temporaryItems("preview-materialized").isEmpty());

    // An uncancelled search on the same worker still decrypts and finds.
    const BackgroundSearchResult found = worker.run(CancellationToken(), search).result();
    EXPECT_EQ(found.matches.value("Docs/a.txt"), "Merhaba Dünya");
    ASSERT_TRUE(found.materializedArchiveURL);
    FileService::securelyRemoveItem(*found.materializedArchiveURL);
}

TEST_F(ContentSearchTest, TheHiddenVolumeIsSearchedInTheHiddenVolume) {
    const VaultAccessContext context = contextFor(decryptor.hiddenPassword);
    // Both volumes contain a top.txt, with different text. The word "hidden" occurs in the hidden
    // one's text, so the match shows which volume was read.
    const BackgroundSearchResult result = ContentSearch::search({itemOf("top.txt", false)}, "HIDDEN", std::nullopt,
                                                                std::nullopt, &context, true, &decryptor);
    EXPECT_EQ(result.matches.value("top.txt"), "top of the hidden volume");
    EXPECT_EQ(decryptor.hiddenCalls, 1);
    EXPECT_EQ(decryptor.mainCalls, 0);

    // A decryption that fails passes its error on and leaves nothing behind.
    const VaultAccessContext wrong = contextFor("yanlış");
    EXPECT_THROW(
        ContentSearch::search({itemOf("top.txt", false)}, "x", std::nullopt, std::nullopt, &wrong, true, &decryptor),
        ArchiveError);
    EXPECT_EQ(temporaryItems("preview-materialized"),
              QStringList{QFileInfo(*result.materializedArchiveURL).fileName()});  // only the one handed over
}

}  // namespace
}  // namespace nuvra

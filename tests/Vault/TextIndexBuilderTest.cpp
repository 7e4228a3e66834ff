/*
 * Builds text indexes from files in a folder and entries of an archive, and checks which
 * candidates are taken, in what order and how they are decoded. The last test feeds a progress
 * reporter with counts and collects what it passes on. That reporter keeps its memory in the
 * caller's variable, which has to start below any percentage.
 */
#include <gtest/gtest.h>

#include "Core/CancellationToken.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"
#include "Vault/Worker/HealthCheckProgressText.h"
#include "DecryptedVolumeSupport.h"

namespace nuvra {
namespace {

using namespace readingtest;

class TextIndexBuilderTest : public ReadingFixture {};

TEST_F(TextIndexBuilderTest, IndexesReadableFilesUpTo1MiBInCandidateOrder) {
    constexpr qsizetype kLimit = 1'048'576;
    tree.file("index/exact.txt", QByteArray(kLimit, 'e'));
    tree.file("index/over.txt", QByteArray(kLimit + 1, 'o'));
    // E9 is é in Latin-1 but no valid UTF-8 here, so the expected text needs a second decoding.
    tree.file("index/latin.txt", "\xE9t\xE9");
    // Docs/a.txt is recorded as 2,097,152 bytes though its text is one short line, which separates
    // the recorded size from the real one.
    const QList<ArchiveItem> candidates{itemOf("latin.txt", false, 3), itemOf("over.txt", false, kLimit + 1),
                                        itemOf("Docs", true), itemOf("exact.txt", false, kLimit),
                                        itemOf("Docs/a.txt", false, 2 * kLimit)};
    // The folder holds the first three; the last comes from the archive.
    const std::vector<ArchiveTextIndexEntry> entries =
        ArchiveBackgroundWorker().buildTextIndex(candidates, tree.path("index"), main.zip);
    // Of five candidates the folder and over.txt, one byte above the limit, drop out.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], (ArchiveTextIndexEntry{"latin.txt", "été", false}));
    EXPECT_EQ(entries[1].path, "exact.txt");
    EXPECT_EQ(entries[1].displayText.size(), kLimit);
    EXPECT_FALSE(entries[1].isTruncated);
    // The recorded size decides the mark.
    EXPECT_EQ(entries[2], (ArchiveTextIndexEntry{"Docs/a.txt", "Merhaba Dünya\n", true}));
}

TEST_F(TextIndexBuilderTest, WithoutASourceNothingIsIndexedAndACancellationPassesOn) {
    const QList<ArchiveItem> candidates{itemOf(main.manifest, "top.txt")};
    // Having no source gives an empty index, not an error.
    EXPECT_TRUE(ArchiveBackgroundWorker().buildTextIndex(candidates, std::nullopt, std::nullopt).empty());
    CancellationToken token;
    token.cancel();
    CancellationScope scope(token);
    EXPECT_THROW(ArchiveBackgroundWorker().buildTextIndex(candidates, std::nullopt, main.zip), TaskCancelled);
}

TEST(HealthCheckProgressTextTest, ReportsEachPercentageOnce) {
    QStringList texts;
    QList<double> progress;
    const HealthCheckProgressText::StageReporter reporter = [&](const QString& text, double value) {
        texts.append(text);
        progress.append(value);
    };
    int last = -1;
    HealthCheckProgressText::report(0, 0, last, reporter);
    // A total of 0 counts as complete: 0.22 + 0.7 * 1 = 0.92.
    EXPECT_EQ(texts, QStringList{"Doğrulanıyor 100%"});
    EXPECT_DOUBLE_EQ(progress.first(), 0.92);

    texts.clear();
    progress.clear();
    // No percentage equals -1, so 0% counts as new again.
    last = -1;
    for (quint64 done = 0; done <= 1000; ++done) HealthCheckProgressText::report(done, 1000, last, reporter);
    // 1,001 calls yield one text for each value from 0 to 100.
    EXPECT_EQ(texts.size(), 101);
    EXPECT_EQ(texts.first(), "Doğrulanıyor 0%");
    EXPECT_EQ(texts[1], "Doğrulanıyor 1%");  // 5 of 1000 rounds half away from zero
    EXPECT_DOUBLE_EQ(progress.first(), 0.22);
    EXPECT_NEAR(progress.last(), 0.22 + 0.7 * 0.995, 1e-12);  // 100 % is first reached at 995
    HealthCheckProgressText::report(2000, 1000, last, {});    // clamped, unchanged, no reporter needed
    EXPECT_EQ(last, 100);
}

}  // namespace
}  // namespace nuvra

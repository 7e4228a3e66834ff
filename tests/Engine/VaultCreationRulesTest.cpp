/*
 * Checks the pure rules behind creating vaults: output names, progress fractions, reuse of
 * measured sizes, the completion text and the notice. Each test calls a rule directly with literal
 * input and compares the result, so no engine runs. Only the measuring test touches real files,
 * through a temporary tree. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "Core/CancellationToken.h"
#include "Engine/Creation/PackagingCompletionMessage.h"
#include "Engine/Creation/VaultCreationRules.h"
#include "support/ArchiveTestTree.h"

namespace nuvra {
namespace {

namespace rules = VaultCreationRules;

TEST(VaultCreationRules, BatchVaultNames) {
    const struct {
        const char* root;
        std::optional<QString> carrier;
        const char* name;
    } rows[] = {
        {"/in/report.pdf", std::nullopt, "report.nv"},
        {"/in/Photos", std::nullopt, "Photos.nv"},
        {"/in/Photos/", std::nullopt, "Photos.nv"},
        {"/in/archive.tar.gz", std::nullopt, "archive.tar.nv"},
        {"/in/.profile", std::nullopt, ".profile.nv"},  // nothing left without the extension
        {"/in/report.pdf", QString("/img/cover.jpeg"), "report.jpeg"},
        {"/out/photo.jpg", QString("/img/cover.jpg"), "photo.jpg"},  // the worker picks "photo 2.jpg"
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.root);
        EXPECT_EQ(rules::batchVaultFileName(row.root, row.carrier), row.name);
    }
}

TEST(VaultCreationRules, ProgressFollowsTheFormulas) {
    // The values fit 0.08 + 0.82 * index / count: index 1 of 4 gives 0.08 + 0.205 = 0.285.
    const double packing[] = {0.08, 0.285, 0.49, 0.695};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(rules::batchPackingProgress(i, 4), packing[i], 1e-12);
    // These fit 0.12 + 0.84 * (index + 1) / count: index 1 of 3 gives 0.12 + 0.56 = 0.68.
    // Verifying counts the current vault as done, packing does not.
    EXPECT_NEAR(rules::batchVerifyingProgress(0, 2), 0.54, 1e-12);
    EXPECT_NEAR(rules::batchVerifyingProgress(1, 3), 0.68, 1e-12);
    EXPECT_NEAR(rules::batchVerifyingProgress(2, 3), 0.96, 1e-12);  // the last vault always shows 0.96
    // Index 1000 of 1000 is one past the last vault, and even there packing stays within 0.92.
    EXPECT_LE(rules::batchPackingProgress(1000, 1000), 0.92);
}

TEST(VaultCreationRules, TheSummaryIsReusedOnlyWithEveryRootsOwnKey) {
    const QStringList roots{"/in/a", "/in/b"};
    StagingSizeSummary full;
    full.mainBytes = 30;
    full.mainBytesByPath = {{"/in/a", 10}, {"/in/b", 20}};
    // Comparing only the number of entries would accept this one, although /in/b has no size in
    // it.
    StagingSizeSummary sameCount = full;  // as many entries, one of another root
    sameCount.mainBytesByPath = {{"/in/a", 10}, {"/elsewhere/c", 20}};
    StagingSizeSummary more = full;
    more.mainBytesByPath.insert("/in/c", 5);
    StagingSizeSummary calculating = full;
    calculating.isCalculating = true;
    EXPECT_TRUE(rules::reusableStagingSizes(full, roots));
    // Extra entries do no harm, as long as each requested root has its own.
    EXPECT_TRUE(rules::reusableStagingSizes(more, roots));
    EXPECT_FALSE(rules::reusableStagingSizes(sameCount, roots));
    EXPECT_FALSE(rules::reusableStagingSizes(calculating, roots));
    EXPECT_TRUE(rules::reusableStagingSizes(full, {"/in/./a", "/in/x/../b"}));  // standardized keys
}

TEST(VaultCreationRules, MeasuringStopsWhenCancelled) {
    archivetest::ArchiveTestTree tree;
    // The files hold 5, 3 and 2 bytes. Measuring a.txt and the folder f gives 5 + (3 + 2) = 10,
    // with the folder's sum stored under its own key.
    const QStringList roots{tree.file("a.txt", "12345"), tree.file("f/b.txt", "123"), tree.file("f/c.txt", "99")};
    const rules::BatchInputSizes sizes = rules::measureBatchInputSizes({roots[0], tree.path("f")}, CancellationToken());
    EXPECT_EQ(sizes.total, 10);
    EXPECT_EQ(sizes.sizesByPath.value(rules::stagingSizeKey(tree.path("f"))), 5);
    CancellationToken cancelled;
    cancelled.cancel();
    EXPECT_EQ(rules::measureBatchInputSizes(roots, cancelled).total, 0);
}

// The gain is exact: 1,005 bytes from 1,000 is 0.5 % growth, which rounds away from zero to 1 %.
TEST(VaultCreationRules, TheCompletionPercentIsExact) {
    PackagingCompletion completion;
    completion.fileCount = 2;
    completion.inputBytes = 1000;
    completion.outputBytes = 1005;
    EXPECT_TRUE(packagingCompletionMessage(completion).contains("1% büyüdü"));
    // 125 bytes saved of 1,000 is 12.5 %, again a tie: rounding half to even would give 12 here
    // and 0 above.
    completion.outputBytes = 875;
    EXPECT_TRUE(packagingCompletionMessage(completion).contains("13% kazanç"));
}

// A creation is announced once: by this notice, its history entry staying silent.
TEST(VaultCreationRules, TheCreationNotice) {
    using Kind = OperationSummary::Kind;
    using Status = OperationHistoryEntry::Status;
    // A failure decides the category whatever the kind; success gives each kind its own.
    const struct {
        Kind kind;
        Status status;
        const char* category;
    } rows[] = {{Kind::created, Status::succeeded, "nuvra.created"},
                {Kind::batchCreated, Status::succeeded, "nuvra.path"},
                {Kind::created, Status::failed, "nuvra.failed"},
                {Kind::batchCreated, Status::failed, "nuvra.failed"}};
    for (const auto& row : rows) {
        const rules::CreationNotice notice = rules::creationNotice(row.kind, row.status, "Başlık", "İleti", "/k/a.nv");
        EXPECT_EQ(notice.title, "Başlık");
        EXPECT_EQ(notice.body, "İleti\n/k/a.nv");
        EXPECT_EQ(notice.category, row.category);
        EXPECT_EQ(notice.userInfo.value("path").toString(), "/k/a.nv");
        EXPECT_EQ(notice.userInfo.value("status").toString(), row.status == Status::failed ? "failed" : "succeeded");
        // Both failed rows share a category, so the kind in userInfo is what still tells them
        // apart.
        EXPECT_EQ(notice.userInfo.value("kind").toString(), row.kind == Kind::created ? "created" : "batchCreated");
    }
}

}  // namespace
}  // namespace nuvra

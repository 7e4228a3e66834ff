/*
 * Runs VaultComparisonResult over small hand-built item lists and checks which paths it reports as
 * added, removed or changed, and how many it counts as unchanged. Items come from file() and
 * folder(), go through compare(), which fixes the two names and the date, and the resulting
 * changes are flattened by ids() into "kind:path" strings. One list assertion therefore checks
 * kind, path and order together. The tests share no changing state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "Core/JsonCodec.h"
#include "Models/VaultComparisonResult.h"

using namespace nuvra;
using Kind = VaultComparisonChange::Kind;

namespace {

// The two hashes must differ from each other, and kHashA must contain lower-case letters: the
// upper-case row further down relies on toUpper() giving a different text.
const QString kHashA = QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");
const QString kHashB = QStringLiteral("60303ae22b998861bce3b28f33eec1be758a213c86c93c076dbe9f558c11c752");

// The defaults make two calls with the same path agree in size, dates and (empty) hash, so a test
// spells out just the value it wants to differ. The values are passed by position and have to
// follow the order of ArchiveItem's members.
ArchiveItem file(const QString& path, qint64 size = 10, double modified = 100, const QString& hash = {},
                 double created = 50) {
    // lastIndexOf gives -1 for a top-level path, which then is its own name and has no parent. For
    // "docs/same.txt" the slash is at 4, so the name is "same.txt" and the parent is "docs".
    const qsizetype slash = path.lastIndexOf(u'/');
    return {path,
            path,
            slash < 0 ? path : path.mid(slash + 1),
            slash < 0 ? std::nullopt : std::optional<QString>(path.left(slash)),
            false,
            size,
            Date::fromReferenceSeconds(created),
            Date::fromReferenceSeconds(modified),
            hash};
}

ArchiveItem folder(const QString& path) {
    ArchiveItem item = file(path, 0);
    item.isDirectory = true;
    return item;
}

// Keeps the order of the changes, so comparing the result with a literal list also tests the
// sorting.
QStringList ids(const std::vector<VaultComparisonChange>& changes) {
    QStringList list;
    for (const auto& change : changes) list << change.id();
    return list;
}

VaultComparisonResult compare(const std::vector<ArchiveItem>& base, const std::vector<ArchiveItem>& compared) {
    return VaultComparisonResult(base, compared, QStringLiteral("Ana"), QStringLiteral("Diğer"),
                                 Date::fromReferenceSeconds(7.5));
}

}  // namespace

TEST(VaultComparison, EmptyListsKeepTheCallersNamesAndDate) {
    const auto result = compare({}, {});
    EXPECT_TRUE(result.added().empty() && result.removed().empty() && result.changed().empty());
    EXPECT_EQ(result.unchangedCount(), 0);
    EXPECT_EQ(result.baseName(), QStringLiteral("Ana"));
    EXPECT_EQ(result.comparedName(), QStringLiteral("Diğer"));
    EXPECT_EQ(result.comparedAt(), Date::fromReferenceSeconds(7.5));
    EXPECT_FALSE(result.id().isNull());
    // Two comparisons of the same input still get different ids, so an id identifies one run and
    // not its content.
    EXPECT_NE(result.id(), compare({}, {}).id());
}

TEST(VaultComparison, SortsEachListAndCountsTheRest) {
    // The order of this list matters: the end of the test picks "edit.txt" as base[5], and as
    // compared[1] from the list below.
    const std::vector<ArchiveItem> base = {
        folder(QStringLiteral("docs")),    file(QStringLiteral("docs/same.txt"), 5, 1, kHashA),
        file(QStringLiteral("b")),         file(QStringLiteral("a/c")),
        file(QStringLiteral("A")),         file(QStringLiteral("edit.txt"), 5, 1, kHashA),
        file(QStringLiteral("plain.txt")),
    };
    const std::vector<ArchiveItem> compared = {
        file(QStringLiteral("docs/same.txt"), 5, 1, kHashA),
        file(QStringLiteral("edit.txt"), 5, 1, kHashB),
        file(QStringLiteral("plain.txt")),
        file(QStringLiteral("z")),
        file(QStringLiteral("ç")),
        file(QStringLiteral("Z/new.txt")),
        folder(QStringLiteral("empty")),
    };
    // Three file paths occur on both sides. "edit.txt" has the same size and date but another
    // hash, so it is changed; "docs/same.txt" and "plain.txt" make up the unchanged count of 2.
    // The folders "docs" and "empty" each exist on one side and show up nowhere.
    const auto result = compare(base, compared);
    // The order is by code point and not by alphabet: "A" (U+0041) comes before "a/c" (U+0061),
    // and below "Z" comes before "z", with "ç" (U+00E7) last.
    EXPECT_EQ(ids(result.removed()), QStringList({"removed:A", "removed:a/c", "removed:b"}));
    EXPECT_EQ(ids(result.added()), QStringList({"added:Z/new.txt", "added:z", "added:ç"}));
    EXPECT_EQ(ids(result.changed()), QStringList({"changed:edit.txt"}));
    EXPECT_EQ(result.unchangedCount(), 2);

    for (const auto& change : result.removed()) {
        EXPECT_EQ(change.kind(), Kind::removed);
        // ASSERT and not EXPECT, because the next line dereferences the item and must not run when
        // there is none.
        ASSERT_TRUE(change.baseItem());
        EXPECT_EQ(change.baseItem()->path, change.path());
        EXPECT_FALSE(change.comparedItem());
    }
    for (const auto& change : result.added()) {
        EXPECT_EQ(change.kind(), Kind::added);
        EXPECT_FALSE(change.baseItem());
        ASSERT_TRUE(change.comparedItem());
        EXPECT_EQ(change.comparedItem()->path, change.path());
    }
    const auto& edit = result.changed().front();
    EXPECT_EQ(edit.kind(), Kind::changed);
    EXPECT_EQ(edit.baseItem(), base[5]);
    EXPECT_EQ(edit.comparedItem(), compared[1]);
}

// Both sides hashed: the hashes decide. Either hash missing: size and modification date decide.
TEST(VaultComparison, DecidesChangedByHashThenSizeAndDate) {
    struct Row {
        const char* name;
        ArchiveItem base;
        ArchiveItem compared;
        bool unchanged;
    };
    const QString p = QStringLiteral("f.bin");
    // In the first two rows equal hashes outweigh a different size or date. As soon as one side
    // has no hash, the other side's hash is ignored too: size 1 against 2 is a change, and equal
    // size and date is not. The creation date has no say, and hashes are compared as text, letter
    // case included.
    const Row rows[] = {
        {"equal hashes, different sizes", file(p, 1, 1, kHashA), file(p, 2, 1, kHashA), true},
        {"equal hashes, different dates", file(p, 1, 1, kHashA), file(p, 1, 2, kHashA), true},
        {"different hashes, equal size and date", file(p, 1, 1, kHashA), file(p, 1, 1, kHashB), false},
        {"different hashes, different size", file(p, 1, 1, kHashA), file(p, 2, 1, kHashB), false},
        {"empty base hash, equal size and date", file(p, 1, 1), file(p, 1, 1, kHashA), true},
        {"empty compared hash, equal size and date", file(p, 1, 1, kHashA), file(p, 1, 1), true},
        {"empty compared hash, different size", file(p, 1, 1, kHashA), file(p, 2, 1), false},
        {"no hashes, dates one second apart", file(p, 1, 1), file(p, 1, 2), false},
        {"no hashes, equal size and date", file(p, 1, 1), file(p, 1, 1), true},
        {"no hashes, only the creation date differs", file(p, 1, 1, {}, 5), file(p, 1, 1, {}, 6), true},
        {"upper-case hash text differs", file(p, 1, 1, kHashA), file(p, 1, 1, kHashA.toUpper()), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The same pair goes through the static check and through a whole comparison, so the two
        // cannot drift apart unnoticed.
        EXPECT_EQ(VaultComparisonResult::isUnchanged(row.base, row.compared), row.unchanged);
        const auto result = compare({row.base}, {row.compared});
        EXPECT_EQ(result.unchangedCount(), row.unchanged ? 1 : 0);
        // Stops the row here if the count is off, since the code below reads element 0.
        ASSERT_EQ(result.changed().size(), row.unchanged ? 0u : 1u);
        if (!row.unchanged) {
            EXPECT_EQ(result.changed()[0].baseItem(), row.base);
            EXPECT_EQ(result.changed()[0].comparedItem(), row.compared);
        }
        EXPECT_TRUE(result.added().empty() && result.removed().empty());
    }
}

TEST(VaultComparison, FoldersNeverCount) {
    // "a" is a folder on both sides, "b" is gone and "c" is new, yet no list and no count mentions
    // them.
    const auto same = compare({folder(QStringLiteral("a")), folder(QStringLiteral("b"))},
                              {folder(QStringLiteral("a")), folder(QStringLiteral("c"))});
    EXPECT_TRUE(same.added().empty() && same.removed().empty() && same.changed().empty());
    EXPECT_EQ(same.unchangedCount(), 0);

    // A folder is left out before paths are matched, so a path that turns from folder to file is a
    // plain addition. The reverse below is a plain removal, and neither is a change.
    const auto becameFile = compare({folder(QStringLiteral("x"))}, {file(QStringLiteral("x"))});
    EXPECT_EQ(ids(becameFile.added()), QStringList({"added:x"}));
    EXPECT_TRUE(becameFile.removed().empty());

    const auto becameFolder = compare({file(QStringLiteral("x"))}, {folder(QStringLiteral("x"))});
    EXPECT_EQ(ids(becameFolder.removed()), QStringList({"removed:x"}));
    EXPECT_TRUE(becameFolder.added().empty());
}

TEST(VaultComparison, TheLaterOfTwoItemsWithOnePathCounts) {
    // The two items differ in size alone. Size 3 on the other side differs from both, so there is
    // a change whichever item wins, and its base item tells which one did.
    const ArchiveItem early = file(QStringLiteral("d.txt"), 1, 1);
    const ArchiveItem late = file(QStringLiteral("d.txt"), 2, 1);
    const auto result = compare({early, late}, {file(QStringLiteral("d.txt"), 3, 1)});
    ASSERT_EQ(result.changed().size(), 1u);
    EXPECT_EQ(result.changed()[0].baseItem(), late);

    // Had the early item won, sizes 1 and 2 would differ and this would be a change.
    const auto unchanged = compare({early, late}, {late});
    EXPECT_EQ(unchanged.unchangedCount(), 1);
    EXPECT_TRUE(unchanged.changed().empty());
}

TEST(VaultComparison, IdenticalListsCountDistinctFilePaths) {
    const std::vector<ArchiveItem> items = {file(QStringLiteral("a")), file(QStringLiteral("b/c"), 3, 9, kHashA),
                                            file(QStringLiteral("a")), folder(QStringLiteral("b"))};
    // Four items give a count of 2: "a" is listed twice but counts once, and the folder "b" does
    // not count.
    const auto result = compare(items, items);
    EXPECT_EQ(result.unchangedCount(), 2);
    EXPECT_TRUE(result.added().empty() && result.removed().empty() && result.changed().empty());
}

TEST(VaultComparison, PathsMatchByCanonicalEquivalenceButNotByCase) {
    const QString composed = QStringLiteral("Belgeler/\u00e7ay.txt");     // ç as one scalar
    const QString decomposed = QStringLiteral("Belgeler/c\u0327ay.txt");  // c + combining cedilla
    // QString's own comparison goes by code units and would call these two paths different, giving
    // one removal and one addition. They match because paths are compared in a canonical form.
    const auto equivalent = compare({file(composed)}, {file(decomposed)});
    EXPECT_EQ(equivalent.unchangedCount(), 1);
    EXPECT_TRUE(equivalent.added().empty() && equivalent.removed().empty());

    const auto byCase = compare({file(QStringLiteral("Docs/a.txt"))}, {file(QStringLiteral("docs/a.txt"))});
    EXPECT_EQ(ids(byCase.removed()), QStringList({"removed:Docs/a.txt"}));
    EXPECT_EQ(ids(byCase.added()), QStringList({"added:docs/a.txt"}));
}

TEST(VaultComparison, OrdersByUnicodeScalarsOfTheComposedForm) {
    // UTF-16 order would put U+1F600 (a surrogate pair) before U+FF21; scalar order puts it after.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const std::vector<ArchiveItem> added = {
        file(QStringLiteral("a.txt")),  file(QStringLiteral("a/b.txt")), file(emoji),
        file(QStringLiteral("\uFF21")), file(QStringLiteral("c\u0327")),  // sorts as U+00E7
        file(QStringLiteral("d")),      file(QStringLiteral("B")),
    };
    const auto result = compare({}, added);
    // path() gives the spelling that was put in: the expected list holds the decomposed text, so
    // the composed form serves for sorting and is not what is reported.
    QStringList paths;
    for (const auto& change : result.added()) paths << change.path();
    EXPECT_EQ(paths,
              QStringList({"B", "a.txt", "a/b.txt", "d", QStringLiteral("c\u0327"), QStringLiteral("\uFF21"), emoji}));
}

TEST(VaultComparison, ResultsCompareMemberwise) {
    // A copy keeps the id and is equal, with an equal hash value. A second comparison of the same
    // lists is unequal because its id is new.
    const auto result = compare({file(QStringLiteral("a"))}, {file(QStringLiteral("b"))});
    const auto copy = result;
    EXPECT_EQ(result, copy);
    EXPECT_EQ(qHash(result), qHash(copy));
    EXPECT_NE(result, compare({file(QStringLiteral("a"))}, {file(QStringLiteral("b"))}));  // fresh id
    // Takes each kind through JSON and back. The lines below pin the text form, which is the
    // lower-case name in quotes; other letter case raises a DecodeError and does not fall back to
    // some default kind.
    for (Kind kind : allCases<Kind>()) EXPECT_EQ(json::decodeDocument<Kind>(json::encodeDocument(kind)), kind);
    EXPECT_EQ(json::encodeDocument(Kind::changed), QByteArray(R"("changed")"));
    EXPECT_THROW(json::decodeDocument<Kind>(R"("Changed")"), json::DecodeError);
}

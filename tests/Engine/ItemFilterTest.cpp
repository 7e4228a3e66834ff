// The path rules, the folders-first localised order, the filter's three scopes, the text index's
// candidates and its snippets: pure functions, checked by tables.

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include "Core/LocalizedText.h"
#include "Engine/OpenVault/ArchiveItemList.h"
#include "Engine/OpenVault/ItemFilter.h"
#include "Engine/OpenVault/TextIndexSearch.h"
#include "Engine/VaultPathRules.h"
#include "Vault/Reading/VaultFileText.h"

namespace nuvra {
namespace {

// Checks path rules, list order, filtering and text search on lists built in memory, with no vault
// opened. Tests make their entries through item(), so names and parents are derived from the path
// by the same code the engine uses, and names() reduces a result to strings whose order is
// compared too. The process-wide default QLocale is the one state shared between tests: a test
// that switches it to Turkish must put the C locale back, or later tests would run under Turkish
// rules.
ArchiveItem item(const QString& path, bool folder = false, qint64 size = 1) {
    ArchiveEntryManifest entry;
    entry.path = path;
    entry.isDirectory = folder;
    entry.size = size;
    // makeArchiveItem gives nothing for a refused path, and the dereference here is unchecked, so
    // pass only listable paths; refusals are tested on makeArchiveItem itself.
    return *ArchiveItemList::makeArchiveItem(entry);
}

QStringList names(const QList<ArchiveItem>& items) {
    QStringList out;
    for (const ArchiveItem& i : items) out << i.name;
    return out;
}

TEST(VaultPathRulesTest, TakesPathsApartByComponent) {
    struct Case {
        const char* path;
        const char* last;
        const char* parent;
        const char* extension;
    };
    // A trailing slash is ignored, so "a/b/" ends in "b" under "a". The extension is what follows
    // the last dot, in lower case: "arşiv.tar.gz" gives "gz", and the leading dot of ".profile"
    // starts no extension.
    const Case cases[] = {
        {"a/b/c.txt", "c.txt", "a/b", "txt"},
        {"c.txt", "c.txt", "", "txt"},
        {"a/b/", "b", "a", ""},
        {"notes.TXT", "notes.TXT", "", "txt"},
        {"notes.text", "notes.text", "", "text"},
        {"v1..2.txt", "v1..2.txt", "", "txt"},
        {".profile", ".profile", "", ""},
        {"arşiv.tar.gz", "arşiv.tar.gz", "", "gz"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(VaultPathRules::lastPathComponent(QString::fromUtf8(c.path)), QString::fromUtf8(c.last));
        EXPECT_EQ(VaultPathRules::deletingLastPathComponent(QString::fromUtf8(c.path)), QString::fromUtf8(c.parent));
        EXPECT_EQ(VaultPathRules::lowercasedExtension(QString::fromUtf8(c.path)), QString::fromUtf8(c.extension));
    }
    // Unlike deletingLastPathComponent, which gives an empty string for a root-level file,
    // parentPath gives nullopt, so "at the root" stays distinct from any folder path.
    EXPECT_EQ(VaultPathRules::parentPath(u"alpha.txt"), std::nullopt);
    EXPECT_EQ(VaultPathRules::parentPath(u"a/b/c.txt"), std::optional<QString>("a/b"));
    // The doubled slash collapses, "." drops out and "b/.." cancels itself, leaving /k/a/Kasa.nv.
    EXPECT_EQ(VaultPathRules::standardizedFilePath("/k//a/./b/../Kasa.nv"), "/k/a/Kasa.nv");
}

// Only a component that is "." or "..", an empty one, or a leading "/" or "~" keeps an entry out.
TEST(VaultPathRulesTest, RefusesTraversalButKeepsDoubleDotsInsideNames) {
    // A single trailing slash is the exception to the ban on empty components: "a/" is listed
    // while "a//b.txt" is not.
    const std::pair<const char*, bool> cases[] = {
        {"v1..2.txt", true},   {"notes..md", true}, {"a/b..c/d.txt", true}, {"a/", true},        {"../x.txt", false},
        {"a/../x.txt", false}, {"a/..", false},     {"./x.txt", false},     {"a//b.txt", false}, {"/etc/passwd", false},
        {"~/x.txt", false},    {"", false},         {"..", false},          {"a/./b", false},
    };
    for (const auto& [path, listed] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(VaultPathRules::isListablePath(QString::fromUtf8(path)), listed);
    }
    // The secure notes entry is refused by its last component, so it stays out of the list inside
    // a folder as well as at the root.
    ArchiveEntryManifest notes;
    notes.path = ".nv_secure_notes.txt";
    EXPECT_FALSE(ArchiveItemList::makeArchiveItem(notes));
    notes.path = "docs/.nv_secure_notes.txt";
    EXPECT_FALSE(ArchiveItemList::makeArchiveItem(notes));
    const ArchiveItem nested = item("a/b/c.txt");
    EXPECT_EQ(nested.parentPath, std::optional<QString>("a/b"));
    EXPECT_EQ(nested.name, "c.txt");
    EXPECT_EQ(nested.id, "a/b/c.txt");
}

TEST(FoldersFirstOrderTest, FoldersFirstThenLocalisedCaseInsensitiveNamesStable) {
    // The checks in this test are all EXPECT, which carry on after a failure, so the reset at the
    // end is reached; an ASSERT that failed would return early and leave Turkish set.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    struct Case {
        QList<ArchiveItem> items;
        QStringList expected;
    };
    // These two differ only in case and compare as equal, so feeding them in both orders shows
    // that the sort is stable.
    ArchiveItem upper = item("Alpha");
    ArchiveItem lower = item("alpha");
    // Digits are compared as characters, not as numbers: "b10.txt" comes before "b2.txt" because 1
    // sorts before 2.
    const Case cases[] = {
        {{item("b2.txt"), item("b10.txt")}, {"b10.txt", "b2.txt"}},
        {{item("zeta.txt"), item("Zeta", true), item("alpha.txt")}, {"Zeta", "alpha.txt", "zeta.txt"}},
        {{upper, lower}, {"Alpha", "alpha"}},
        {{lower, upper}, {"alpha", "Alpha"}},
        // Letters of the alphabet, not code points: Ç between C and D, Ö between O and P.
        {{item("Dosya"), item("Çiçek"), item("Cam"), item("Pul"), item("Öykü")},
         {"Cam", "Çiçek", "Dosya", "Öykü", "Pul"}},
    };
    for (const Case& c : cases) {
        // The sort works in place and the table is const, so each row is sorted in a copy.
        QList<ArchiveItem> sorted = c.items;
        ArchiveItemList::sortFoldersFirst(sorted);
        EXPECT_EQ(names(sorted), c.expected);
    }
    QLocale::setDefault(QLocale::c());
}

TEST(FoldersFirstOrderTest, TreeLevelsAreSortedAndOrphansHaveNoNode) {
    // No item exists for the folder "lost", so its file has nowhere to hang: six items give three
    // root nodes and two children under "docs".
    const QList<ArchiveItem> items{item("docs", true), item("docs/b.txt"), item("docs/A.txt"),
                                   item("Zeta", true), item("alpha.txt"),  item("lost/orphan.txt")};
    const QList<ArchiveTreeNode> tree = ArchiveItemList::buildArchiveTree(items);
    QStringList root;
    for (const ArchiveTreeNode& node : tree) root << node.name;
    EXPECT_EQ(root, QStringList({"docs", "Zeta", "alpha.txt"}));  // case ignored: d before Z
    // ASSERT, because the next lines index into the children.
    ASSERT_EQ(tree[0].children.size(), 2u);
    EXPECT_EQ(tree[0].children[0].name, "A.txt");
    EXPECT_EQ(tree[0].children[1].name, "b.txt");
    EXPECT_TRUE(tree[1].children.empty());
}

TEST(ItemFilterTest, ScopesFolderAndCaseRules) {
    // The items are deliberately out of order, so the expected lists also prove that the filter
    // sorts its result.
    const QList<ArchiveItem> items{item("rapor", true), item("RAPOR.txt"),          item("notlar.md"),
                                   item("café.txt"),    item("rapor/iç-rapor.txt"), item("v1..2.txt")};
    struct Case {
        const char* query;
        PreviewSearchScope scope;
        std::optional<QString> folder;
        QStringList expected;
    };
    const Case cases[] = {
        {"", PreviewSearchScope::names, std::nullopt, {"rapor", "café.txt", "notlar.md", "RAPOR.txt", "v1..2.txt"}},
        {"rapor", PreviewSearchScope::names, std::nullopt, {"rapor", "RAPOR.txt"}},
        // Content scope: only what content search found, whatever the name says.
        {"rapor", PreviewSearchScope::content, std::nullopt, {"notlar.md"}},
        {"rapor", PreviewSearchScope::everything, std::nullopt, {"rapor", "notlar.md", "RAPOR.txt"}},
        // Accents count: "e" does not find "é".
        {"cafe", PreviewSearchScope::names, std::nullopt, {}},
        {"CAFÉ", PreviewSearchScope::names, std::nullopt, {"café.txt"}},
        {"..", PreviewSearchScope::names, std::nullopt, {"v1..2.txt"}},
        // Only the current folder's direct children.
        {"rapor", PreviewSearchScope::names, QString("rapor"), {"iç-rapor.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.query << int(c.scope));
        ItemFilter::Input input;
        input.items = items;
        input.query = QString::fromUtf8(c.query);
        input.currentFolderPath = c.folder;
        input.isPreviewMode = true;
        input.scope = c.scope;
        // The same content hit is supplied for every row, whatever its query. The names scope must
        // therefore ignore it, which is why "cafe" expects an empty list.
        input.contentMatchPaths = {"notlar.md"};
        EXPECT_EQ(names(ItemFilter::filterPreviewItems(input)), c.expected);
    }
    // Outside a vault: no folder test, no scope; a parent folder's name in the full path matches.
    ItemFilter::Input staged;
    // Preview mode is left unset here. If the content scope were applied, nothing would match,
    // since no content hits are given; "a.txt" is found through "rapor-klasörü" in its path.
    staged.items = {item("ev/rapor-klasörü/a.txt"), item("ev/b.txt")};
    staged.query = "rapor";
    staged.scope = PreviewSearchScope::content;
    EXPECT_EQ(names(ItemFilter::filterPreviewItems(staged)), QStringList({"a.txt"}));
}

TEST(TextIndexSearchTest, CandidatesStopAtTheFirstFileThatDoesNotFit) {
    QList<ArchiveItem> many;
    // At 10 bytes each, the 2500 files total only 25,000 bytes, so it is the count limit that cuts
    // the list, after n0 to n1999 in input order.
    for (int i = 0; i < 2500; ++i) many << item(QString("n%1.txt").arg(i), false, 10);
    const QList<ArchiveItem> first = TextIndexSearch::textIndexCandidates(many);
    ASSERT_EQ(first.size(), 2000);
    EXPECT_EQ(first.last().name, "n1999.txt");

    QList<ArchiveItem> large;
    // Here the total size cuts first: 64 files of 1 MiB fill 64 MiB, and the 65th no longer fits.
    for (int i = 0; i < 70; ++i) large << item(QString("m%1.md").arg(i), false, 1'048'576);
    EXPECT_EQ(TextIndexSearch::textIndexCandidates(large).size(), 64);

    // A file too large on its own is skipped without ending the walk: "büyük.txt" is one byte over
    // 1 MiB, yet "küçük.txt" after it is taken. The ".text" extension and a folder named like a
    // text file are left out.
    const QList<ArchiveItem> mixed{item("büyük.txt", false, 1'048'577), item("küçük.txt", false, 5),
                                   item("resim.png", false, 5),         item("notes.TXT", false, 5),
                                   item("notes.text", false, 5),        item("klasör.txt", true, 0)};
    EXPECT_EQ(names(TextIndexSearch::textIndexCandidates(mixed)), QStringList({"küçük.txt", "notes.TXT"}));
    // Content search accepts larger files than the index does: 2 MiB passes, 17 MiB does not.
    EXPECT_EQ(names(TextIndexSearch::contentSearchCandidates(
                  {item("iki.txt", false, 2 * 1'048'576), item("dev.txt", false, 17 * 1'048'576)})),
              QStringList({"iki.txt"}));
}

// The engine picks exactly the files the vault reads whole: a text file at a read limit is a candidate,
// one byte more is not.
TEST(TextIndexSearchTest, CandidatesEndAtTheVaultsReadLimits) {
    // Limits come from VaultFileText rather than being written out as numbers, so the table
    // follows the reader if they change.
    const struct {
        const char* name;
        QList<ArchiveItem> (*candidates)(const QList<ArchiveItem>&);
        qint64 limit;
    } cases[] = {{"index", &TextIndexSearch::textIndexCandidates, VaultFileText::indexReadLimit},
                 {"search", &TextIndexSearch::contentSearchCandidates, VaultFileText::searchReadLimit}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(names(c.candidates({item("sınırda.txt", false, c.limit), item("taşan.txt", false, c.limit + 1)})),
                  QStringList({"sınırda.txt"}));
    }
}

TEST(TextIndexSearchTest, SnippetsCountUserPerceivedCharacters) {
    // A hit 10 characters in: the snippet starts at the text's start and ends 60 characters after.
    const QString text = QString("a").repeated(10) + "HEDEF" + QString("b").repeated(485);
    // The snippet has 10 + 5 + 60 = 75 characters and keeps the text's own capitals although the
    // query is in lower case.
    EXPECT_EQ(TextIndexSearch::snippet("hedef", text), QString("a").repeated(10) + "HEDEF" + QString("b").repeated(60));
    // 40 flags before the hit are 40 characters, 80 code points, 160 UTF-16 units.
    const QString flag = QString::fromUtf8("🇹🇷");
    // Ten of the 50 flags must be cut. Counting UTF-16 units instead would keep only 10 flags, as
    // each takes four units.
    const QString flags = flag.repeated(50) + "hedef" + QString("\nx").repeated(40);
    const std::optional<QString> snippet = TextIndexSearch::snippet("HEDEF", flags);
    ASSERT_TRUE(snippet);
    EXPECT_TRUE(snippet->startsWith(flag.repeated(40) + "hedef"));
    EXPECT_FALSE(snippet->startsWith(flag.repeated(41)));
    EXPECT_FALSE(snippet->contains('\n'));
    EXPECT_FALSE(TextIndexSearch::snippet("yok", flags));

    // The index decides the hit; a text found by the locale rule but not by the plain one is stored whole.
    const auto prepared = TextIndexSearch::prepare({{"a.txt", "İSTANBUL şehri", false}, {"b.txt", "ankara", false}});
    // Turkish lowers "İ" to a plain "i"; the plain rule adds a combining dot, so "istanbul" would
    // not match. Both prepare and search must run before the locale is put back.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const auto turkish = TextIndexSearch::prepare({{"a.txt", "İSTANBUL şehri", false}});
    const QHash<QString, QString> found = TextIndexSearch::search(*turkish, "istanbul");
    QLocale::setDefault(QLocale::c());
    ASSERT_TRUE(found.contains("a.txt"));
    // A query of blanks finds nothing, rather than matching every text.
    EXPECT_EQ(TextIndexSearch::search(*prepared, "  ").size(), 0);
    EXPECT_EQ(TextIndexSearch::search(*prepared, "ANKARA").value("b.txt"), "ankara");
}

TEST(TextIndexSearchTest, LegacyCacheFileIsNamedByTheStandardizedPathsDigest) {
    // SHA-256 of "/k/Kasa.nv".
    const QString expected = QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayLiteral("/k/Kasa.nv"), QCryptographicHash::Sha256).toHex());
    // The path is standardized before hashing, so different spellings of one vault's path lead to
    // the same cache file.
    EXPECT_EQ(TextIndexSearch::legacyFileName("/k/./a/../Kasa.nv"), expected);
    EXPECT_EQ(expected.size(), 64);
}

}  // namespace
}  // namespace nuvra

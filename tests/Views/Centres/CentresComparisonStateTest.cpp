/*
 * Checks the text and rows that the comparison sheet shows, without creating a widget. Each of the
 * first three tests builds two item lists, compares them into a VaultComparisonResult and turns
 * that into a view state with makeComparisonViewState. The expectations then cover the four
 * counts, the headline, the sections and the value lines. The last test calls the size text helper
 * directly.
 */
#include <gtest/gtest.h>

#include "Views/Centres/ComparisonViewState.h"

using namespace nuvra;

namespace {

// The default hash is the same for each item, so two items with equal path and size count as
// unchanged unless a test passes its own hash.
ArchiveItem centresItem(const QString& path, qint64 size, bool folder = false, const QString& hash = "h") {
    ArchiveItem item;
    item.id = path;
    item.path = path;
    item.name = path.section('/', -1);
    item.isDirectory = folder;
    item.size = size;
    item.hash = hash;
    return item;
}

// The locale is fixed, so the size texts do not depend on the machine's settings. Being static,
// the one formatter outlives the references handed out.
const ByteCountFormatter& centresComparisonSizes() {
    static const ByteCountFormatter sizes(QLocale(QLocale::English, QLocale::UnitedStates));
    return sizes;
}

}  // namespace

TEST(CentresComparisonState, IdenticalListsShowTheSameHeadlineAndNoSections) {
    const std::vector<ArchiveItem> items{centresItem("a.txt", 10), centresItem("b.txt", 20)};
    const VaultComparisonResult result(items, items, "Base", "Other", Date::now());
    const auto state = makeComparisonViewState(result, centresComparisonSizes());
    EXPECT_EQ(state.vaultNames, "Base  vs  Other");
    EXPECT_EQ(state.totalDifferences, 0);
    EXPECT_EQ(state.headline, QString::fromUtf8("Kasalar aynı görünüyor."));
    // ASSERT rather than EXPECT, because the lines below index into the list and a shorter one
    // would be read out of range.
    ASSERT_EQ(state.counts.size(), 4);
    EXPECT_EQ(state.counts[0].count, 0);
    EXPECT_EQ(state.counts[1].count, 0);
    EXPECT_EQ(state.counts[2].count, 0);
    EXPECT_EQ(state.counts[3].count, 2);  // only on "Aynı", never in the total
    EXPECT_TRUE(state.sections.isEmpty());
}

TEST(CentresComparisonState, CountsSectionsAndValueLines) {
    const std::vector<ArchiveItem> base{centresItem("gone.txt", 1500), centresItem("c1.txt", 1000, false, "x"),
                                        centresItem("c2.txt", 1000, false, "x")};
    // Against the base, gone.txt is missing, new.txt is extra, c1.txt differs in size and hash,
    // and c2.txt differs in hash alone. That makes 1 added + 1 removed + 2 changed = 4, so an
    // equal size does not hide a changed hash.
    const std::vector<ArchiveItem> compared{centresItem("new.txt", 2000), centresItem("c1.txt", 3000, false, "y"),
                                            centresItem("c2.txt", 1000, false, "z")};
    const VaultComparisonResult result(base, compared, "B", "C", Date::now());
    const auto state = makeComparisonViewState(result, centresComparisonSizes());
    EXPECT_EQ(state.totalDifferences, 4);
    EXPECT_EQ(state.headline, "4 fark bulundu.");
    ASSERT_EQ(state.sections.size(), 3);
    EXPECT_EQ(state.sections[0].title, "Eklenenler");
    EXPECT_EQ(state.sections[1].title, "Silinenler");
    EXPECT_EQ(state.sections[2].title, QString::fromUtf8("Değişenler"));
    const ComparisonRow added = state.sections[0].rows.at(0);
    EXPECT_FALSE(added.oldValue);
    EXPECT_EQ(added.newValue, "Yeni: " + centresComparisonSizes().string(2000));
    const ComparisonRow removed = state.sections[1].rows.at(0);
    EXPECT_EQ(removed.oldValue, "Eski: " + centresComparisonSizes().string(1500));
    EXPECT_FALSE(removed.newValue);
    const ComparisonRow changed = state.sections[2].rows.at(0);
    EXPECT_EQ(changed.path, "c1.txt");
    EXPECT_TRUE(changed.oldValue && changed.newValue);
}

TEST(CentresComparisonState, OnlyNonEmptySectionsAndAtMostTwentyRows) {
    std::vector<ArchiveItem> compared;
    // Zero padding to two digits gives f00.txt to f24.txt, so sorting by text and by number agree
    // and the first and last row checked below are unambiguous.
    for (int i = 0; i < 25; ++i) compared.push_back(centresItem(QString("f%1.txt").arg(i, 2, 10, QChar('0')), i));
    const VaultComparisonResult result({}, compared, "B", "C", Date::now());
    const auto state = makeComparisonViewState(result, centresComparisonSizes());
    // The count and headline still report all 25 items; the limit of 20 applies only to the rows
    // of the section.
    EXPECT_EQ(state.counts[0].count, 25);
    EXPECT_EQ(state.headline, "25 fark bulundu.");
    ASSERT_EQ(state.sections.size(), 1);
    ASSERT_EQ(state.sections[0].rows.size(), 20);
    EXPECT_EQ(state.sections[0].rows.first().path, "f00.txt");
    EXPECT_EQ(state.sections[0].rows.last().path, "f19.txt");
}

TEST(CentresComparisonState, FolderSizeIsDashes) {
    // The folder carries a size of 4096 on purpose: the dashes come from its being a folder, not
    // from a missing size.
    EXPECT_EQ(comparisonSizeText(centresItem("dir", 4096, true), centresComparisonSizes()), "--");
    EXPECT_EQ(comparisonSizeText(centresItem("f", 4096), centresComparisonSizes()),
              centresComparisonSizes().string(4096));
}

/*
 * Checks which sidebar sections appear for a set of switches and lists, and how the switches are
 * read from a settings store. The first test passes table rows to visibleSidebarSections and
 * compares whole lists, so the order counts as well as the content. The second reads
 * SidebarDisplaySettings before and after keys are stored.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "Core/SettingsStore.h"
#include "Views/Sidebar/SidebarSections.h"

using namespace nuvra;

namespace {

using S = SidebarSection;

struct SidebarVisibilityRow {
    const char* name;
    SidebarDisplaySettings settings;
    // The three flags mean recent vaults, recovery jobs and recovery artefacts, in that order, as
    // the rows show: {true, false, false} brings in recentVaults, while either of the other two
    // flags is enough for recovery.
    SidebarListPresence lists;
    QList<SidebarSection> expected;
};

}  // namespace

TEST(SidebarSectionsTest, SectionsFollowTheirSwitchesAndListsInFixedOrder) {
    const SidebarDisplaySettings allOff{false, false, false};
    const SidebarDisplaySettings defaults;
    const SidebarDisplaySettings allOn{true, true, true};
    const SidebarVisibilityRow rows[] = {
        {"everything off and empty: the navigator alone", allOff, {}, {S::navigator}},
        {"defaults", defaults, {}, {S::performance, S::navigator, S::history}},
        {"a recent vault stands between navigator and history",
         defaults,
         {true, false, false},
         {S::performance, S::navigator, S::recentVaults, S::history}},
        {"one artefact without a job is enough for recovery", allOff, {false, false, true}, {S::navigator, S::recovery}},
        {"jobs without artefacts", allOff, {false, true, false}, {S::navigator, S::recovery}},
        {"desktop switched on", SidebarDisplaySettings{true, false, false}, {}, {S::navigator, S::desktop}},
        {"all six", allOn, {true, true, true},
         {S::performance, S::navigator, S::recentVaults, S::history, S::recovery, S::desktop}},
    };
    for (const SidebarVisibilityRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(visibleSidebarSections(row.settings, row.lists), row.expected);
    }
}

TEST(SidebarSectionsTest, MissingOrMistypedKeysReadAsTheirDefaults) {
    QTemporaryDir folder;
    SettingsStore store(folder.filePath("settings.json"));
    SidebarDisplaySettings read = SidebarDisplaySettings::read(store);
    EXPECT_FALSE(read.showDesktopFiles);
    EXPECT_TRUE(read.showOperationHistory);
    EXPECT_TRUE(read.showPerformanceMetrics);

    // Each valid value stored here is the opposite of its default, so reading it back proves that
    // the key was found and not just replaced by the default.
    store.setValue("showDesktopFiles", true);
    store.setValue("showOperationHistory", QStringLiteral("hayır"));  // not a Boolean: the default
    store.setValue("showPerformanceMetrics", false);
    read = SidebarDisplaySettings::read(store);
    EXPECT_TRUE(read.showDesktopFiles);
    EXPECT_TRUE(read.showOperationHistory);
    EXPECT_FALSE(read.showPerformanceMetrics);
}

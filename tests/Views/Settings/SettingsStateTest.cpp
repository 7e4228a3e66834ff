/*
 * Checks how typed settings are read from and written to the key-value store, and the fixed list
 * of settings categories. A typed setting goes through its table entry, which gives the store key
 * and the default, before the store is touched. The tests therefore look at both sides: the typed
 * functions and the raw keys. One test also opens second stores over the same file to see what
 * reached the disk.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>

#include "Core/SettingsStore.h"
#include "Views/Settings/BoundSettings.h"
#include "Views/Settings/SettingsCategory.h"
#include "support/Eventually.h"

namespace nuvra {
namespace {

// GoogleTest builds a new fixture for each test, so no test sees values that another one wrote.
class SettingsStateTest : public ::testing::Test {
protected:
    // Declared before the store, which takes its path from it; destruction runs in reverse, so the
    // store is gone before the folder is deleted.
    QTemporaryDir m_folder;
    std::unique_ptr<SettingsStore> m_store = std::make_unique<SettingsStore>(m_folder.filePath("settings.json"));
};

TEST_F(SettingsStateTest, AnEmptyStoreReadsTheTableDefaults) {
    // The key is spelled out beside the enumerator because the two can differ:
    // shareUsageStatistics is stored as shareAnonymousUsageStatistics.
    struct Row {
        BoundSetting setting;
        const char* key;
        BoundValue expected;
    };
    // The qint64 and QString wrappers fix the type of each default as well as its value.
    const Row rows[] = {
        {BoundSetting::autoLockMinutes, "autoLockMinutes", qint64(5)},
        {BoundSetting::defaultCompression, "defaultCompression", QString("Normal")},
        {BoundSetting::argon2idSecurityMode, "argon2idSecurityMode", QString("standard")},
        {BoundSetting::metadataProtectionMode, "metadataProtectionMode", QString("Dengeli")},
        {BoundSetting::showMetadataAuditBeforePackaging, "showMetadataAuditBeforePackaging", true},
        {BoundSetting::autoVerifyAfterPackaging, "autoVerifyAfterPackaging", true},
        {BoundSetting::packagingVerificationMode, "packagingVerificationMode", QString("Arka planda")},
        {BoundSetting::readOnlyPreviewMode, "readOnlyPreviewMode", false},
        {BoundSetting::lockWhenBackgrounded, "lockWhenBackgrounded", true},
        {BoundSetting::useBiometricUnlock, "useBiometricUnlock", true},
        {BoundSetting::rememberRecentVaults, "rememberRecentVaults", false},
        {BoundSetting::showOperationHistory, "showOperationHistory", true},
        {BoundSetting::showPerformanceMetrics, "showPerformanceMetrics", true},
        {BoundSetting::showDesktopFiles, "showDesktopFiles", false},
        {BoundSetting::showCompletionNotifications, "showCompletionNotifications", false},
        {BoundSetting::shareUsageStatistics, "shareAnonymousUsageStatistics", false},
        {BoundSetting::defaultBrowserDisplayMode, "defaultBrowserDisplayMode", QString("Liste")},
        {BoundSetting::showAnimations, "showAnimations", true},
        {BoundSetting::hasCompletedOnboarding, "hasCompletedOnboarding", false},
        {BoundSetting::appLanguagePreference, "appLanguagePreference", QString("system")},
        {BoundSetting::appLanguageRequiresRestart, "appLanguageRequiresRestart", false},
    };
    // A setting added to the table without a row here stops the test, so its default can't go
    // unchecked.
    ASSERT_EQ(std::size(rows), kBoundSettingCount);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(storeKey(row.setting), row.key);
        // Fails if the lookup hands back a neighbouring entry, for example when table and
        // enumerators are ordered differently.
        EXPECT_EQ(definition(row.setting).setting, row.setting);
        EXPECT_EQ(readSetting(*m_store, row.setting), row.expected);
    }
    EXPECT_TRUE(m_store->keys().isEmpty());  // reading writes nothing
}

TEST_F(SettingsStateTest, WritesAreStoredAtOnceAndReadBackByTheirType) {
    // Attached before the first write, so the three writes below must give exactly two signals.
    QSignalSpy changes(m_store.get(), &SettingsStore::changed);
    writeSetting(*m_store, BoundSetting::autoLockMinutes, qint64(17));
    writeSetting(*m_store, BoundSetting::shareUsageStatistics, true);
    writeSetting(*m_store, BoundSetting::shareUsageStatistics, true);  // no real change, no signal
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(integerSetting(*m_store, BoundSetting::autoLockMinutes), 17);
    // Read by the raw key, which shows that the write went to the table's key and not to the
    // enumerator's name.
    EXPECT_EQ(m_store->boolValue("shareAnonymousUsageStatistics"), true);

    // On disk without anyone waiting for it: a second store over the same file reads it.
    EXPECT_TRUE(test::eventually([&] {
        // Each poll opens a new store, so the answer comes from the file and not from the memory
        // of m_store. Both values are required, which keeps the poll going while only the first
        // has been written.
        const SettingsStore onDisk(m_store->filePath());
        return integerSetting(onDisk, BoundSetting::autoLockMinutes) == 17 &&
               boolSetting(onDisk, BoundSetting::shareUsageStatistics);
    }));
    SettingsStore reread(m_store->filePath());
    EXPECT_EQ(integerSetting(reread, BoundSetting::autoLockMinutes), 17);
    EXPECT_TRUE(boolSetting(reread, BoundSetting::shareUsageStatistics));

    // A value of another type reads as the default.
    m_store->setValue("showAnimations", QString("no"));
    // The default is true, so a true result here means the text "no" was ignored and not
    // converted.
    EXPECT_TRUE(boolSetting(*m_store, BoundSetting::showAnimations));
}

TEST(SettingsCategoryTest, SixCategoriesInListOrderWithTheirIdentifiers) {
    // Both arrays run parallel to the category list: index 3 is "updates" and "Güncellemeler".
    const char* raw[] = {"security", "archive", "interface", "updates", "privacy", "support"};
    const char* titles[] = {"Güvenlik", "Kasa", "Arayüz", "Güncellemeler", "Gizlilik", "Yardım"};
    // Must stop the test on failure, because the loop indexes the six-entry arrays by the size of
    // the list.
    ASSERT_EQ(allSettingsCategories.size(), 6u);
    for (std::size_t i = 0; i < allSettingsCategories.size(); ++i) {
        const SettingsCategory category = allSettingsCategories[i];
        EXPECT_EQ(rawValue(category), raw[i]);
        EXPECT_EQ(settingsCategoryFromRawValue(raw[i]), category);
        EXPECT_EQ(title(category), titles[i]);
        EXPECT_FALSE(subtitle(category).isEmpty());
        EXPECT_FALSE(symbolName(category).isEmpty());
    }
    // The object name is the prefix "settings.category." plus the raw value; the window tests find
    // the category buttons by it.
    EXPECT_EQ(objectName(allSettingsCategories[3]), "settings.category.updates");
    // Matching is case-sensitive, and an unknown identifier gives an empty result instead of some
    // default category.
    EXPECT_FALSE(settingsCategoryFromRawValue("Security"));
}

}  // namespace
}  // namespace nuvra

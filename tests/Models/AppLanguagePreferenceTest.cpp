/*
 * Checks how a stored language choice becomes the list under kAppleLanguagesKey, and how the
 * interface language is then picked from that list and the system's languages. Each case gets its
 * own settings file in a temporary directory, so no row sees the state of another. Where the disk
 * matters, the result is read from the live store and again from a second store opened on the same
 * path. The file is written in the background, so those tests wait with writesLanguages before
 * they compare what was read back.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "Core/SettingsStore.h"
#include "Models/AppLanguagePreference.h"
#include "support/Eventually.h"

using namespace nuvra;

namespace {

// A store whose document is checked after each operation: apply() must write its change out itself.
struct StoreOnDisk {
    // Declaration order matters: path is built from dir and store from path. Destruction runs
    // backwards, so the store is gone before its directory is removed.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("settings.json"));
    SettingsStore store{path};

    // Answers from the file and not from the memory of `store`. The new store has to be returned
    // as a temporary, because a QObject cannot be copied or moved out of a named local.
    SettingsStore reread() const { return SettingsStore(path); }

    // The store's writer puts the change on disk without anyone waiting for it.
    bool writesLanguages(const std::optional<QStringList>& languages) const {
        // The file must exist before it is read: otherwise an expected nullopt could be met by a
        // file that was not written yet.
        return test::eventually([&] { return QFile::exists(path) && reread().listValue(kAppleLanguagesKey) == languages; });
    }
};

}  // namespace

TEST(AppLanguagePreference, ApplyWritesTheLanguageListAndSynchronises) {
    struct Row {
        AppLanguagePreference preference;
        std::optional<QStringList> languages;
    };
    const Row rows[] = {
        {AppLanguagePreference::turkish, QStringList{"tr"}},
        {AppLanguagePreference::english, QStringList{"en"}},
        {AppLanguagePreference::system, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(rawValue(row.preference).toStdString());
        StoreOnDisk disk;
        // An earlier list is present in each row, so the system row has to remove it and cannot
        // pass by finding nothing.
        disk.store.setValue(kAppleLanguagesKey, QStringList{"de", "fr"});
        apply(row.preference, disk.store);
        EXPECT_EQ(disk.store.listValue(kAppleLanguagesKey), row.languages);
        EXPECT_TRUE(disk.writesLanguages(row.languages));
        EXPECT_EQ(disk.reread().listValue(kAppleLanguagesKey), row.languages);
    }
}

TEST(AppLanguagePreference, ApplyingTurkishTwiceLeavesOneEntry) {
    StoreOnDisk disk;
    int changes = 0;
    QObject::connect(&disk.store, &SettingsStore::changed, [&] { ++changes; });
    apply(AppLanguagePreference::turkish, disk.store);
    apply(AppLanguagePreference::turkish, disk.store);
    EXPECT_TRUE(disk.writesLanguages(QStringList{"tr"}));
    EXPECT_EQ(disk.reread().listValue(kAppleLanguagesKey), QStringList{"tr"});
    // Two calls, one signal: the second apply finds the list already at "tr" and must not announce
    // a change.
    EXPECT_EQ(changes, 1);
}

// A stored value counts only if it is a text spelled exactly like a raw value. "English", "tr", an
// empty text and the number 2 act like nothing stored, which means the system's choice and no
// list.
TEST(AppLanguagePreference, LaunchAppliesTheStoredChoiceOrFallsBackToSystem) {
    struct Row {
        const char* what;
        std::optional<SettingsStore::Value> stored;
        std::optional<QStringList> languages;
    };
    const Row rows[] = {
        {"english", QString("english"), QStringList{"en"}},
        {"turkish", QString("turkish"), QStringList{"tr"}},
        {"system", QString("system"), std::nullopt},
        {"nothing stored", std::nullopt, std::nullopt},
        {"capitalised raw value", QString("English"), std::nullopt},
        {"language code", QString("tr"), std::nullopt},
        {"empty text", QString(""), std::nullopt},
        {"not a text", qint64(2), std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        StoreOnDisk disk;
        // The old list and the raised flag are there to be undone: a fallback row must end without
        // "fr", and the flag must end false in each row.
        disk.store.setValue(kAppleLanguagesKey, QStringList{"fr"});
        disk.store.setValue(kAppLanguageRequiresRestartKey, true);
        if (row.stored) disk.store.setValue(kAppLanguagePreferenceKey, *row.stored);
        disk.store.synchronize();

        applyStoredPreferenceAtLaunch(disk.store);
        EXPECT_TRUE(disk.writesLanguages(row.languages));
        const SettingsStore reread = disk.reread();
        EXPECT_EQ(reread.listValue(kAppleLanguagesKey), row.languages);
        EXPECT_EQ(disk.store.boolValue(kAppLanguageRequiresRestartKey), false);
        // The stored choice itself is left alone.
        EXPECT_EQ(disk.store.value(kAppLanguagePreferenceKey), row.stored);
    }
}

// A usable stored list wins; otherwise the first system language that is English or Turkish
// decides, and with neither the answer is not English. For {"de-DE", "en_US", "tr"}, German is
// passed over and en_US gives true. Case and the separator do not matter, but the language part
// must be exactly "en": "eng-x" is passed over and "tr" gives false.
TEST(AppLanguagePreference, InterfaceLanguageAtStartUp) {
    struct Row {
        const char* what;
        std::optional<QStringList> appleLanguages;
        QStringList system;
        bool english;
    };
    const Row rows[] = {
        {"chosen English", QStringList{"en"}, {"tr-TR"}, true},
        {"chosen Turkish", QStringList{"tr"}, {"en-US"}, false},
        {"system prefers English", std::nullopt, {"en-GB", "tr-TR"}, true},
        {"system prefers Turkish", std::nullopt, {"tr-TR", "en-US"}, false},
        {"English after an unknown language", std::nullopt, {"de-DE", "en_US", "tr"}, true},
        {"neither language", std::nullopt, {"de-DE", "fr"}, false},
        {"nothing known", std::nullopt, {}, false},
        {"an unusable list falls back to the system", QStringList{"xx"}, {"EN"}, true},
        {"a code that merely starts with en", std::nullopt, {"eng-x", "tr"}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir dir;
        SettingsStore store(dir.filePath(QStringLiteral("settings.json")));
        if (row.appleLanguages) store.setValue(kAppleLanguagesKey, *row.appleLanguages);
        EXPECT_EQ(interfaceUsesEnglish(store, row.system), row.english);
    }
}

/*
 * Pins the rules behind the settings pages without building a widget: each page's functions take
 * stored values or a small struct of inputs and return the text, symbol, tint or enabled flag to
 * show. Most tests are tables of inputs and expected results, with rows for unrecognised words to
 * fix the fallback. The language test is the exception in that it changes a settings store and
 * then reads the file back through a second one.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "Core/ByteCountFormatter.h"
#include "Core/SettingsStore.h"
#include "Engine/Desktop/NotificationDelivery.h"
#include "Views/Settings/ArchivePageState.h"
#include "Views/Settings/BoundSettings.h"
#include "Views/Settings/InterfacePageState.h"
#include "Views/Settings/PrivacyPageState.h"
#include "Views/Settings/SecurityPageState.h"
#include "Views/Settings/SettingsLinks.h"
#include "Views/Settings/UpdatesPageState.h"
#include "support/Eventually.h"

namespace nuvra {
namespace {

TEST(SettingsSecurityPageTest, AutoLockStepperStaysWithinOneToOneHundredTwenty) {
    // Stored numbers are clamped for display: -3 and 0 become 1, 121 and 100000 become 120, and
    // both limits are kept as they are.
    const std::pair<qint64, int> cases[] = {{-3, 1}, {0, 1}, {1, 1}, {5, 5}, {120, 120}, {121, 120}, {100000, 120}};
    for (const auto& [stored, shown] : cases) EXPECT_EQ(SecurityPage::autoLockStepperValue(stored), shown) << stored;
    EXPECT_EQ(SecurityPage::autoLockText(7), "7 dakika");
}

TEST(SettingsSecurityPageTest, Argon2idPickerAndDetailFollowTheStoredWord) {
    struct Case {
        const char* stored;
        const char* selection;
        const char* detailStart;
    };
    // The stored word is matched exactly, including case. "Maximum" therefore selects "standard"
    // and shows its 64 MiB text, just as an empty word does.
    const Case cases[] = {
        {"standard", "standard", "Yeni kasalar için 64 MiB"},
        {"high", "high", "Yeni kasalar için 128 MiB"},
        {"maximum", "maximum", "Yeni kasalar için 256 MiB"},
        {"Maximum", "standard", "Yeni kasalar için 64 MiB"},
        {"", "standard", "Yeni kasalar için 64 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(SecurityPage::argon2idModeSelection(c.stored), c.selection);
        // Compares the beginning only, so the rest of the description can be reworded without
        // touching this table.
        EXPECT_TRUE(SecurityPage::argon2idModeDescription(c.stored).startsWith(c.detailStart));
    }
    // The fallback holds in this direction too: a selection that names no mode gives the standard
    // one.
    EXPECT_EQ(SecurityPage::argon2idModeForSelection("bogus"), Argon2idSecurityMode::standard);
    EXPECT_EQ(SecurityPage::argon2idModeLabel(Argon2idSecurityMode::standard), "Normal");
    EXPECT_EQ(SecurityPage::argon2idModeLabel(Argon2idSecurityMode::high), "Yüksek Güvenlik");
    EXPECT_EQ(SecurityPage::argon2idModeLabel(Argon2idSecurityMode::maximum), "Maksimum Güvenlik");
}

TEST(SettingsSecurityPageTest, TemporaryStorageRowAndNotices) {
    // Zero has a sentence of its own instead of a formatted size.
    EXPECT_EQ(SecurityPage::temporaryStorageUsageText(0), "Geçici dosya alanı temiz görünüyor.");
    // The expected size comes from the shared formatter, so the test fixes the sentence around it
    // and not the number format.
    EXPECT_EQ(SecurityPage::temporaryStorageUsageText(5000),
              "Şu an kullanılan alan: " + sharedByteCountFormatter().string(5000));

    using O = TemporaryStorageCleanupOutcome;
    using I = SecurityPage::TemporaryStorageInputs;
    struct Case {
        const char* name;
        I inputs;
        bool cleanEnabled;
        // Empty when no notice is expected. The row's tint is then not compared.
        std::optional<const char*> symbol;
        StateTint tint;
    };
    const QString message = "ileti";
    const Case cases[] = {
        {"idle", I{}, true, std::nullopt, StateTint::secondary},
        {"running", I{true, false, false, std::nullopt, O::none}, false, std::nullopt, StateTint::secondary},
        {"items owned", I{false, true, false, std::nullopt, O::none}, false, std::nullopt, StateTint::secondary},
        {"vault open", I{false, true, true, std::nullopt, O::none}, false, "info.circle.fill", StateTint::secondary},
        {"done", I{false, false, false, message, O::done}, true, "checkmark.circle.fill", StateTint::secondary},
        {"done, vault open", I{false, true, true, message, O::done}, false, "checkmark.circle.fill",
         StateTint::secondary},
        {"refused", I{false, true, false, message, O::refused}, false, "exclamationmark.triangle.fill",
         StateTint::orange},
        {"partial", I{false, false, false, message, O::partialFailure}, true, "exclamationmark.triangle.fill",
         StateTint::orange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SecurityPage::cleanButtonEnabled(c.inputs), c.cleanEnabled);
        const auto notice = SecurityPage::temporaryStorageNotice(c.inputs);
        // Must be an ASSERT: past this line a present notice guarantees that c.symbol can be
        // dereferenced.
        ASSERT_EQ(notice.has_value(), c.symbol.has_value());
        if (!notice) continue;
        EXPECT_EQ(notice->symbol, *c.symbol);
        EXPECT_EQ(notice->tint, c.tint);
        // Rows without a cleanup message are left out because the open-vault notice brings its own
        // text, which is not the one passed in.
        if (c.inputs.cleanupMessage) EXPECT_EQ(notice->message, message);
    }
}

TEST(SettingsSecurityPageTest, DesktopWarningOnlyWhileTheSwitchIsOn) {
    // A warning text alone is not enough. It is shown only when the switch is on as well, and a
    // switch that is on without a text shows nothing.
    EXPECT_EQ(SecurityPage::desktopWarning(false, QString("yok")), std::nullopt);
    EXPECT_EQ(SecurityPage::desktopWarning(true, QString("yok")), QString("yok"));
    EXPECT_EQ(SecurityPage::desktopWarning(true, std::nullopt), std::nullopt);
}

TEST(SettingsArchivePageTest, PickersDetailsAndTheOneEnableRule) {
    // The order matters as well as the words, since selectedIndex returns a position in these
    // lists.
    EXPECT_EQ(ArchivePage::compressionOptions(), QStringList({"Hızlı", "Normal", "Maksimum"}));
    EXPECT_EQ(ArchivePage::browserDisplayModeOptions(), QStringList({"Liste", "Izgara"}));
    EXPECT_EQ(ArchivePage::protectionModeOptions(), QStringList({"Kapalı", "Dengeli", "Maksimum"}));
    EXPECT_EQ(ArchivePage::verificationModeOptions(), QStringList({"İşlem içinde", "Arka planda", "Akıllı"}));
    EXPECT_EQ(ArchivePage::selectedIndex(ArchivePage::verificationModeOptions(), "Akıllı"), 2);
    // Matching is case-sensitive, and a word that is not on the list gives no index at all. The
    // detail texts below differ in this: they fall back to a mode.
    EXPECT_EQ(ArchivePage::selectedIndex(ArchivePage::protectionModeOptions(), "dengeli"), std::nullopt);

    // "başka" names no mode and gets the text of the standard one. Comparing with detailText
    // checks the choice of mode and leaves the wording free.
    const std::pair<const char*, MetadataProtectionMode> protection[] = {
        {"Kapalı", MetadataProtectionMode::disabled},
        {"Dengeli", MetadataProtectionMode::standard},
        {"Maksimum", MetadataProtectionMode::aggressive},
        {"başka", MetadataProtectionMode::standard}};
    for (const auto& [stored, mode] : protection)
        EXPECT_EQ(ArchivePage::protectionModeDetail(stored), detailText(mode)) << stored;
    // The fallback here is background: the lower-case "akıllı" does not count as smart.
    const std::pair<const char*, PackagingVerificationMode> verification[] = {
        {"İşlem içinde", PackagingVerificationMode::inlineVerification},
        {"Arka planda", PackagingVerificationMode::background},
        {"Akıllı", PackagingVerificationMode::smart},
        {"akıllı", PackagingVerificationMode::background}};
    for (const auto& [stored, mode] : verification)
        EXPECT_EQ(ArchivePage::verificationModeDetail(stored), detailText(mode)) << stored;

    EXPECT_TRUE(ArchivePage::verificationPickerEnabled(true));
    EXPECT_FALSE(ArchivePage::verificationPickerEnabled(false));
}

TEST(SettingsInterfacePageTest, LanguageSelectionWritesTheKeysOnlyForARealChange) {
    // Declared before the store so that the folder outlives it.
    QTemporaryDir folder;
    SettingsStore store(folder.filePath("settings.json"));
    EXPECT_EQ(InterfacePage::languageOptions(), QStringList({"system", "turkish", "english"}));
    EXPECT_EQ(InterfacePage::languageDescription("system"), "Uygulama sistemin dil tercihlerini kullanır.");
    EXPECT_EQ(InterfacePage::languageDescription("bogus"), "Uygulama sistemin dil tercihlerini kullanır.");
    EXPECT_EQ(InterfacePage::languageDescription("english"), "Uygulama İngilizce arayüzle açılır.");

    EXPECT_FALSE(InterfacePage::applyLanguageSelection(store, "system"));  // already stored (the default)
    // An unknown word is refused rather than stored as the default. The empty key list below shows
    // that neither refused call wrote anything.
    EXPECT_FALSE(InterfacePage::applyLanguageSelection(store, "klingon"));
    EXPECT_TRUE(store.keys().isEmpty());

    EXPECT_TRUE(InterfacePage::applyLanguageSelection(store, "turkish"));
    EXPECT_EQ(store.textValue("appLanguagePreference"), "turkish");
    // A chosen language is written under two keys: the preference keeps the full word, and this
    // list holds the short code.
    EXPECT_EQ(store.listValue("AppleLanguages"), QStringList{"tr"});
    EXPECT_EQ(store.boolValue("appLanguageRequiresRestart"), true);

    EXPECT_TRUE(InterfacePage::applyLanguageSelection(store, "english"));
    EXPECT_EQ(store.listValue("AppleLanguages"), QStringList{"en"});
    // Going back to the system language removes the AppleLanguages override instead of writing
    // another list, while the preference itself is stored as "system".
    EXPECT_TRUE(InterfacePage::applyLanguageSelection(store, "system"));
    EXPECT_FALSE(store.contains("AppleLanguages"));
    EXPECT_EQ(store.boolValue("appLanguageRequiresRestart"), true);  // stays for the rest of the run
    // Written out without anyone waiting for it.
    EXPECT_TRUE(test::eventually(
        [&] { return SettingsStore(store.filePath()).textValue("appLanguagePreference") == "system"; }));
    // A new store on the same path has to load the file, so this confirms what was saved and not
    // what the first store holds in memory.
    SettingsStore reread(store.filePath());
    EXPECT_EQ(reread.textValue("appLanguagePreference"), "system");
}

TEST(SettingsInterfacePageTest, BadgeAndTestNotificationAgreeOnEveryPermissionState) {
    struct Case {
        NotificationPermissionState state;
        const char* title;
        // Drives two expectations, the badge's tint and whether a notification may be posted, so
        // the two rules cannot drift apart unnoticed.
        bool green;
    };
    // Provisional permission counts as granted. A question not asked yet gets the same secondary
    // tint as a refusal, and only the title tells them apart.
    const Case cases[] = {
        {NotificationPermissionState::unknown, "Bilinmiyor", false},
        {NotificationPermissionState::notDetermined, "Henüz Sorulmadı", false},
        {NotificationPermissionState::authorized, "İzin Verildi", true},
        {NotificationPermissionState::provisional, "Sessiz İzin", true},
        {NotificationPermissionState::denied, "Reddedildi", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const InterfacePage::PermissionBadge badge = InterfacePage::permissionBadge(c.state);
        EXPECT_EQ(badge.title, c.title);
        EXPECT_EQ(badge.tint, c.green ? StateTint::green : StateTint::secondary);
        // The test notification is posted in exactly the states the badge shows green.
        EXPECT_EQ(permitsNotificationDelivery(c.state), c.green);
    }
    EXPECT_TRUE(InterfacePage::testNotificationEnabled(true));
    EXPECT_FALSE(InterfacePage::testNotificationEnabled(false));
}

TEST(SettingsUpdatesPageTest, StatusRowTitleSymbolAndTint) {
    using K = SettingsUpdateKind;
    struct Case {
        bool error;
        K kind;
        bool mandatoryRequired;
        const char* title;
        const char* symbol;
        StateTint tint;
    };
    // An error takes precedence over the update kind in title, symbol and tint. Without one, title
    // and symbol follow the kind alone, while the tint is red if the mandatory flag is set, orange
    // for a critical update and secondary otherwise. Hence a mandatory kind without the flag stays
    // secondary, and K::none with the flag is titled "Güncel" but tinted red.
    const Case cases[] = {
        {false, K::none, false, "Güncel", "checkmark.circle.fill", StateTint::secondary},
        {false, K::normal, false, "Normal Güncelleme", "arrow.down.circle.fill", StateTint::secondary},
        {false, K::critical, false, "Kritik Güncelleme", "exclamationmark.triangle.fill", StateTint::orange},
        {false, K::mandatory, false, "Zorunlu Güncelleme", "exclamationmark.octagon.fill", StateTint::secondary},
        {false, K::mandatory, true, "Zorunlu Güncelleme", "exclamationmark.octagon.fill", StateTint::red},
        {false, K::none, true, "Güncel", "checkmark.circle.fill", StateTint::red},
        {true, K::normal, false, "Kontrol edilemedi", "exclamationmark.triangle.fill", StateTint::red},
        {true, K::critical, true, "Kontrol edilemedi", "exclamationmark.triangle.fill", StateTint::red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        SettingsUpdateStatus status;
        status.hasStatusError = c.error;
        status.latestUpdateKind = c.kind;
        status.requiresMandatoryUpdate = c.mandatoryRequired;
        EXPECT_EQ(UpdatesPage::statusTitle(status), c.title);
        EXPECT_EQ(UpdatesPage::statusSymbol(status), c.symbol);
        EXPECT_EQ(UpdatesPage::statusTint(status), c.tint);
    }
    SettingsUpdateStatus status;
    // An empty detail hides its line, and a status with no last check text yields no line rather
    // than a bare label.
    status.statusDetail = QString();
    EXPECT_FALSE(UpdatesPage::showsStatusDetail(status));
    EXPECT_EQ(UpdatesPage::lastCheckLine(status), std::nullopt);
    status.statusDetail = "ayrıntı";
    // The date arrives already formatted. lastCheckLine only puts the label in front of it.
    status.lastCheckText = "14 Ara 2026 18:00";
    EXPECT_TRUE(UpdatesPage::showsStatusDetail(status));
    EXPECT_EQ(UpdatesPage::lastCheckLine(status), QString("Son denetim: 14 Ara 2026 18:00"));
}

TEST(SettingsPrivacyPageTest, StatusBoxFollowsTheSwitchAndShowsAFailedSendAsAWarning) {
    // The arguments are the switch, the status text and whether sending failed. A missing text and
    // an empty one both mean no box, even with the switch on.
    EXPECT_EQ(PrivacyPage::statusNotice(true, std::nullopt, false), std::nullopt);
    EXPECT_EQ(PrivacyPage::statusNotice(true, QString(), false), std::nullopt);
    EXPECT_EQ(PrivacyPage::statusNotice(false, QString("kapalı"), false),
              (SettingsNotice{"hand.raised.fill", StateTint::secondary, "kapalı"}));
    EXPECT_EQ(PrivacyPage::statusNotice(true, QString("açık"), false),
              (SettingsNotice{"checkmark.circle.fill", StateTint::green, "açık"}));
    // With the switch on, the failure flag alone turns the green check mark into the orange
    // warning. The text is passed through unchanged in both cases.
    EXPECT_EQ(PrivacyPage::statusNotice(true, QString("gönderilemedi"), true),
              (SettingsNotice{"exclamationmark.triangle.fill", StateTint::orange, "gönderilemedi"}));
}

TEST(SettingsLinksTest, WebsiteLanguageCodeAndAddresses) {
    struct Case {
        const char* stored;
        QStringList localizations;
        const char* code;
    };
    // A stored "english" or "turkish" wins over the system's list. Other words use the first entry
    // of that list: {"en-US", "tr"} gives "en", and an empty list gives "tr". "English" is not
    // recognised because of its capital, so "de-DE" decides, and a language that is neither of the
    // two ends up as "tr".
    const Case cases[] = {
        {"english", {"tr-TR"}, "en"}, {"turkish", {"en-US"}, "tr"}, {"system", {"en-US", "tr"}, "en"},
        {"system", {"tr-TR", "en"}, "tr"}, {"system", {}, "tr"},   {"bogus", {"en"}, "en"},
        {"English", {"de-DE"}, "tr"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsLinks::websiteLanguageCode(c.stored, c.localizations), c.code)
            << c.stored << " " << c.localizations.join(',').toStdString();

    // Each constant is the last part of the path, appended as it stands after /nuvra/, and the
    // language travels in the query. A constant with a leading slash would fail the path check.
    for (const char* page : {SettingsLinks::kPrivacyPolicyPage, SettingsLinks::kSupportPage, SettingsLinks::kTermsOfUsePage}) {
        const QUrl url = SettingsLinks::websiteURL(page, "en");
        EXPECT_TRUE(url.isValid());
        EXPECT_EQ(url.scheme(), "https");
        EXPECT_EQ(url.path(), QString("/nuvra/") + page);
        EXPECT_EQ(url.query(), "lang=en");
    }
    // The button follows its argument directly, with true meaning enabled.
    EXPECT_TRUE(clearPerformanceEnabled(true));
    EXPECT_FALSE(clearPerformanceEnabled(false));
}

}  // namespace
}  // namespace nuvra

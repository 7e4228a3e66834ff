/*
 * Checks the wizard's rule functions on plain values, with no widgets and no engine. secret(),
 * wizardDraft() and wizardContext() build the inputs: a draft holds the passwords and packaging
 * mode, a context the staged paths and notes. The validation rules take such a draft, a context or
 * both, and where expiry matters the current time is passed in as a fixed Date, so results do not
 * depend on the day of the run. The tests share no state and can run in any order. In the finish
 * table, each refusal is tied to the message shown for it.
 */
#include <gtest/gtest.h>

#include "Engine/Creation/VaultCreationRules.h"
#include "Views/Wizard/WizardRules.h"

namespace nuvra {
namespace {

// The view ends at the terminating zero, so "" gives a secret without bytes, and blanks are kept
// as typed for the rules to judge.
SecureBytes secret(const char* text) { return SecureBytes::copyOf(QByteArrayView(text)); }

// Sets the two passwords alone; mode and expiry keep the draft's defaults until a test changes
// them. The default hidden password is empty, which the rules treat as no hidden volume asked for.
PackagingDraft wizardDraft(const char* password, const char* hidden = "") {
    PackagingDraft draft;
    draft.password = secret(password);
    draft.hiddenPassword = secret(hidden);
    return draft;
}

// Builds numbered, distinct paths from counts: wizardContext(2, 1) stages /s/0 and /s/1 and hides
// /h/0. The paths are strings alone and no such files are created, so rules tested with them must
// not need the disk.
WizardContext wizardContext(int staged, int hidden = 0, QString notes = {}) {
    WizardContext context;
    for (int i = 0; i < staged; ++i) context.stagingURLs << QStringLiteral("/s/%1").arg(i);
    for (int i = 0; i < hidden; ++i) context.hiddenStagingURLs << QStringLiteral("/h/%1").arg(i);
    context.secureNotes = notes;
    return context;
}

TEST(WizardPresetTable, WritesEachPresetsValuesAndCustomNothing) {
    const Date noon = Date::fromUnixSeconds(1'800'000'000);
    // The starting values differ from balanced in each field, so a balanced preset that forgot to
    // write one would fail its row. The audit flag starts off because all three rows expect it on.
    PackagingChoices start;
    start.compression = CompressionLevel::max;
    start.requireTouchIDForUnlock = true;
    start.enableExpiration = true;
    // Five seconds on is neither noon nor the quick share date, so a date left unwritten by that
    // preset cannot pass for a written one.
    start.expirationDate = noon.addingSeconds(5);
    start.metadataProtectionMode = QStringLiteral("Kapalı");
    start.showMetadataAuditBeforePackaging = false;

    struct Row {
        VaultPackagingPreset preset;
        CompressionLevel compression;
        bool touchID, expiry;
        const char* mode;
    };
    for (const Row& row : {Row{VaultPackagingPreset::balanced, CompressionLevel::normal, false, false, "Dengeli"},
                           Row{VaultPackagingPreset::maximumPrivacy, CompressionLevel::max, true, false, "Maksimum"},
                           Row{VaultPackagingPreset::quickShare, CompressionLevel::fast, false, true, "Dengeli"}}) {
        const PackagingChoices out = applyPreset(row.preset, start, noon);
        EXPECT_EQ(out.compression, row.compression);
        EXPECT_EQ(out.requireTouchIDForUnlock, row.touchID);
        EXPECT_EQ(out.enableExpiration, row.expiry);
        EXPECT_EQ(out.metadataProtectionMode, QString::fromUtf8(row.mode));
        EXPECT_TRUE(out.showMetadataAuditBeforePackaging);
    }
    // Compares the whole struct, so custom must leave even the switched-off audit and the odd
    // expiry date as they were.
    EXPECT_EQ(applyPreset(VaultPackagingPreset::custom, start, noon), start);
    // Quick share: exactly seven days on; balanced afterwards switches the flag off but keeps the date.
    const PackagingChoices shared = applyPreset(VaultPackagingPreset::quickShare, start, noon);
    // 604800 is 7 × 86400 seconds, counted from the time passed in: 1,800,000,000 becomes
    // 1,800,604,800, whatever date the choices held before.
    EXPECT_EQ(shared.expirationDate, noon.addingSeconds(604800));
    // Starts from the quick share result, not from start, as when a user picks one preset after
    // the other.
    const PackagingChoices back = applyPreset(VaultPackagingPreset::balanced, shared, noon);
    EXPECT_FALSE(back.enableExpiration);
    EXPECT_EQ(back.expirationDate, noon.addingSeconds(604800));
}

TEST(WizardPresetTable, StoredChoicesOtherThanBalancedShowCustom) {
    PackagingChoices balanced;  // normal, no Touch ID, no expiry, "Dengeli", audit on
    EXPECT_EQ(presetMatching(balanced), VaultPackagingPreset::balanced);
    // Each variant is a fresh copy of balanced with one field changed, so a failure points at the
    // field that the match ignored.
    PackagingChoices off = balanced;
    off.metadataProtectionMode = QStringLiteral("Kapalı");
    EXPECT_EQ(presetMatching(off), VaultPackagingPreset::custom);
    PackagingChoices touch = balanced;
    touch.requireTouchIDForUnlock = true;
    EXPECT_EQ(presetMatching(touch), VaultPackagingPreset::custom);
    PackagingChoices fast = balanced;
    // Fast compression is also quick share's value, but one shared value is not enough to be shown
    // as that preset.
    fast.compression = CompressionLevel::fast;
    EXPECT_EQ(presetMatching(fast), VaultPackagingPreset::custom);
}

TEST(WizardPresetTable, RawValuesAndSteps) {
    EXPECT_EQ(enumFromRawValue<VaultPackagingPreset>(u"Özel"), VaultPackagingPreset::custom);
    // The raw value must match exactly: a small first letter finds no preset.
    EXPECT_FALSE(enumFromRawValue<VaultPackagingPreset>(u"özel").has_value());
    // A number without a step gives no value; it is not clamped to the last step.
    EXPECT_FALSE(wizardStepFromRawValue(4).has_value());
    EXPECT_EQ(wizardStepFromRawValue(2), ArchiveWizardStep::appearance);
    EXPECT_STREQ(wizardStepTitleKey(ArchiveWizardStep::appearance), "Paketleme");
}

TEST(WizardValidation, CredentialAndBatchRules) {
    const WizardContext none = wizardContext(2);
    // A password of blanks alone counts as no credential.
    EXPECT_FALSE(hasPrimaryCredential(wizardDraft("   "), none));
    EXPECT_TRUE(hasPrimaryCredential(wizardDraft("pw"), none));
    WizardContext withKey = none;
    // A keyfile is enough by itself, even with an empty password.
    withKey.selectedKeyfile = QStringLiteral("/k");
    EXPECT_TRUE(hasPrimaryCredential(wizardDraft(""), withKey));

    EXPECT_TRUE(isBatchCompatible(wizardContext(2)));
    EXPECT_FALSE(isBatchCompatible(wizardContext(1)));
    // Three staged items would do for a batch, so the single hidden item is what rules it out
    // here.
    EXPECT_FALSE(isBatchCompatible(wizardContext(3, 1)));
    // Notes are not trimmed the way passwords are: one space already counts as notes and rules out
    // a batch.
    EXPECT_FALSE(isBatchCompatible(wizardContext(3, 0, QStringLiteral(" "))));
    // A batch needs at least two staged items. With one, the draft falls back to a single vault;
    // with three it stays a batch.
    EXPECT_EQ(reconcileDraft(PackagingMode::batch, wizardContext(1)), PackagingMode::single);
    EXPECT_EQ(reconcileDraft(PackagingMode::batch, wizardContext(3)), PackagingMode::batch);
    // A mode given explicitly is kept even where the items do not suit it, unlike in
    // reconcileDraft. The context decides only when no mode is given, and there the blank note
    // leads to a single vault.
    EXPECT_EQ(initialPackagingMode(PackagingMode::batch, wizardContext(1)), PackagingMode::batch);
    EXPECT_EQ(initialPackagingMode(std::nullopt, wizardContext(2, 0, QStringLiteral(" "))), PackagingMode::single);
}

TEST(WizardValidation, HiddenVolumeNoticeKindsDecideTheColour) {
    // Blanks around a password are ignored in the comparison, so "  secret " equals "secret". The
    // one hidden item keeps the notices about missing hidden files out of this case.
    const auto equal = hiddenVolumeValidationMessage(wizardDraft("secret", "  secret "), wizardContext(1, 1));
    ASSERT_TRUE(equal);
    EXPECT_EQ(equal->kind, HiddenVolumeNoticeKind::equalPasswords);
    EXPECT_TRUE(equal->isError());
    // Without hidden files the notes go to the hidden volume: a warning. Without notes either it would hold
    // nothing: an error, which names what is missing.
    const auto notesOnly = hiddenVolumeValidationMessage(wizardDraft("a", "b"), wizardContext(1, 0, QStringLiteral(" ")));
    ASSERT_TRUE(notesOnly);
    EXPECT_EQ(notesOnly->kind, HiddenVolumeNoticeKind::noHiddenFiles);
    EXPECT_FALSE(notesOnly->isError());
    const auto empty = hiddenVolumeValidationMessage(wizardDraft("a", "b"), wizardContext(1));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->kind, HiddenVolumeNoticeKind::emptyHiddenVolume);
    EXPECT_TRUE(empty->isError());
    EXPECT_STREQ(empty->messageKey(), VaultCreationRules::kEmptyHiddenVolumeMessage);
    EXPECT_FALSE(hiddenVolumeValidationMessage(wizardDraft("a", "b"), wizardContext(1, 1)));
    // A hidden password of blanks asks for no hidden volume, so the lack of files and notes raises
    // no notice.
    EXPECT_FALSE(hiddenVolumeValidationMessage(wizardDraft("a", "  "), wizardContext(1)));

    // Batch vaults carry no hidden volume: a hidden password typed for them is said to be unused, whatever
    // it is, and blocks nothing.
    for (const char* hidden : {"b", "a"}) {
        SCOPED_TRACE(hidden);
        PackagingDraft batch = wizardDraft("a", hidden);
        batch.packagingMode = PackagingMode::batch;
        const auto notice = hiddenVolumeValidationMessage(batch, wizardContext(2));
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->kind, HiddenVolumeNoticeKind::batchVaults);
        EXPECT_FALSE(notice->isError());
        EXPECT_STREQ(notice->messageKey(), "Toplu kasalar gizli bölüm içermez; gizli bölüm parolası kullanılmaz.");
        EXPECT_TRUE(canFinish(batch, wizardContext(2), Date::fromUnixSeconds(1'800'000'000)));
    }
    // Batch mode that the staged items no longer suit becomes a single vault: its rules hold.
    PackagingDraft unsuited = wizardDraft("a", "b");
    unsuited.packagingMode = PackagingMode::batch;
    // The hidden item makes the batch unsuitable. Under the single vault rules "a" and "b" differ
    // and there is a file to hide, so nothing is reported.
    EXPECT_FALSE(hiddenVolumeValidationMessage(unsuited, wizardContext(2, 1)));
}

TEST(WizardValidation, CanFinishTable) {
    const Date now = Date::fromUnixSeconds(1'800'000'000);
    struct Row {
        const char* name;
        const char* password;
        const char* hidden;
        int staged, hiddenItems;
        PackagingMode mode;
        // Seconds from now to the expiry date; without a value the draft's expiry settings are
        // left untouched.
        std::optional<double> expiryOffset;
        bool expected;
        const char* reviewProblem;  // what the review page says while finishing is refused
        // Has a default so that rows without notes can leave it out.
        QString notes = {};
    };
    const char* passwords = "Parola yapılandırmasında sorun var.";
    const char* singleVault =
        "Toplu mod, gizli bölüm dosyaları veya güvenli notlarla kullanılamaz. 1. adımda \"Tek Kasa\" seçeneğine geçin.";
    // Where several problems meet, the review page names one, and the password problem comes
    // first: "batch and no credential" and "hidden with neither, and no credential" both expect
    // the password message.
    const Row rows[] = {
        {"plain", "pw", "", 1, 0, PackagingMode::single, {}, true, nullptr},
        {"no credential", "  ", "", 1, 0, PackagingMode::single, {}, false, passwords},
        {"batch incompatible", "pw", "", 1, 0, PackagingMode::batch, {}, false, singleVault},
        {"batch with hidden files", "pw", "other", 2, 1, PackagingMode::batch, {}, false, singleVault},
        {"batch and no credential", "", "", 2, 1, PackagingMode::batch, {}, false, passwords},
        {"batch compatible", "pw", "", 2, 0, PackagingMode::batch, {}, true, nullptr},
        {"equal passwords", "pw", " pw", 1, 1, PackagingMode::single, {}, false, passwords},
        {"hidden without files, notes going there", "pw", "other", 1, 0, PackagingMode::single, {}, true, nullptr,
         QStringLiteral("not")},
        {"hidden with neither files nor notes", "pw", "other", 1, 0, PackagingMode::single, {}, false,
         VaultCreationRules::kEmptyHiddenVolumeMessage},
        {"hidden with neither, and no credential", "", "other", 1, 0, PackagingMode::single, {}, false, passwords},
        // Hidden items without a hidden password are not written: alone they leave the vault empty.
        {"hidden items and main items, no hidden password", "pw", "", 1, 1, PackagingMode::single, {}, true, nullptr},
        {"hidden items alone, no hidden password", "pw", "", 0, 1, PackagingMode::single, {}, false,
         VaultCreationRules::kNothingToWriteMessage},
        {"hidden items alone, a hidden password of blanks", "pw", "  ", 0, 2, PackagingMode::single, {}, false,
         VaultCreationRules::kNothingToWriteMessage},
        {"hidden items and notes, no hidden password", "pw", "", 0, 1, PackagingMode::single, {}, true, nullptr,
         QStringLiteral("not")},
        {"hidden items alone, with their password", "pw", "other", 0, 1, PackagingMode::single, {}, true, nullptr},
        {"expiry in future", "pw", "", 1, 0, PackagingMode::single, 60.0, true, nullptr},
        {"expiry now", "pw", "", 1, 0, PackagingMode::single, 0.0, false, kExpiredDateMessage},
        {"expiry past", "pw", "", 1, 0, PackagingMode::single, -60.0, false, kExpiredDateMessage},
    };
    for (const Row& row : rows) {
        PackagingDraft draft = wizardDraft(row.password, row.hidden);
        draft.packagingMode = row.mode;
        // An offset of 0.0 is still a value, so "expiry now" does switch expiry on. Its date
        // equals now and is refused: the date has to lie after the current time.
        if (row.expiryOffset) {
            draft.enableExpiration = true;
            draft.expirationDate = now.addingSeconds(*row.expiryOffset);
        }
        const WizardContext context = wizardContext(row.staged, row.hiddenItems, row.notes);
        EXPECT_EQ(canFinish(draft, context, now), row.expected) << row.name;
        // fromUtf8 turns a null pointer into a null QString, so rows that expect no problem can
        // hold nullptr and still be compared by value.
        EXPECT_EQ(QString::fromUtf8(reviewProblemKey(draft, context, now)),
                  QString::fromUtf8(row.reviewProblem))
            << row.name;
    }
    EXPECT_STREQ(finishButtonTitleKey(PackagingMode::batch), "Toplu Oluştur");
    EXPECT_STREQ(finishButtonTitleKey(PackagingMode::single), "Mühürle ve Kaydet");
}

TEST(WizardValidation, MetadataModeAndAudit) {
    EXPECT_EQ(effectiveMetadataProtectionMode(QStringLiteral("Kapalı")), MetadataProtectionMode::disabled);
    EXPECT_EQ(effectiveMetadataProtectionMode(QStringLiteral("Maksimum")), MetadataProtectionMode::aggressive);
    // A mode that was never set falls back to standard protection, not to none.
    EXPECT_EQ(effectiveMetadataProtectionMode(QString()), MetadataProtectionMode::standard);
    WizardContext context;
    // The null mode resolves to standard, so the audit is shown; only the disabled mode is checked
    // to hide it.
    context.metadataProtectionMode = QString();
    EXPECT_TRUE(shouldShowMetadataAudit(context));
    context.metadataProtectionMode = QStringLiteral("Kapalı");
    EXPECT_FALSE(shouldShowMetadataAudit(context));
}

TEST(WizardNavigation, ForwardBackAndChips) {
    using S = ArchiveWizardStep;
    // The flag holds back the security step alone: the advanced and appearance steps move on even
    // when it is false. Review has no next step, whatever the flag says.
    EXPECT_FALSE(stepAfterForward(S::security, false));
    EXPECT_EQ(stepAfterForward(S::security, true), S::advanced);
    EXPECT_EQ(stepAfterForward(S::advanced, false), S::appearance);
    EXPECT_EQ(stepAfterForward(S::appearance, false), S::review);
    EXPECT_FALSE(stepAfterForward(S::review, true));
    EXPECT_FALSE(stepAfterBack(S::security));
    EXPECT_EQ(stepAfterBack(S::review), S::appearance);
    // True with the earlier step as first argument, false for two equal steps and for the later
    // step first.
    EXPECT_TRUE(canJumpToStep(S::security, S::appearance));
    EXPECT_FALSE(canJumpToStep(S::appearance, S::appearance));
    EXPECT_FALSE(canJumpToStep(S::review, S::advanced));
}

}  // namespace
}  // namespace nuvra

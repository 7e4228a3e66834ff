/*
 * Checks how an engine reads its settings store when it is built, what it writes back and how
 * later changes of the store show in its preferences. Enumerated settings are taken in during
 * construction, and a value that is not recognised is replaced in the store by the default.
 * Boolean settings and the verification mode are read again at each question, so one engine serves
 * a whole table of stored values. The tests therefore build a new engine after storing an
 * enumeration, but reuse one for the other settings.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "Engine/Creation/CreationController.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/EngineFixture.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "support/TestFiles.h"

namespace nuvra {
namespace {

using testing::EngineFixture;
using Plan = PackagingVerificationPlan;

class EnginePreferencesTest : public EngineFixture {};

TEST_F(EnginePreferencesTest, AnEmptyStoreGetsExactlyTheDefaultsWrittenBack) {
    // The caches an earlier version left, with what they held.
    for (const char* stale : {"TextIndex", "PreviewCatalog"})
        testsupport::writeFile(folder() + "/data/Nuvra/" + stale + "/eski.json", "{}");
    // The stale folders are written before this line because building the engine is what removes
    // them. They lie under data/Nuvra since the fixture points XDG_DATA_HOME at the data folder.
    ArchiveEngine& engine = makeEngine();
    EXPECT_EQ(engine.operations().statusMessage(), "Bekleniyor...");
    EXPECT_EQ(engine.creation().compressionLevel(), CompressionLevel::normal);
    EXPECT_EQ(engine.creation().argon2idSecurityMode(), Argon2idSecurityMode::standard);
    EXPECT_EQ(engine.openVault().search().previewSearchScope(), PreviewSearchScope::names);
    EXPECT_FALSE(engine.openVault().isPreviewMode());
    EXPECT_TRUE(engine.history().operationHistory().isEmpty());

    const QMap<QString, QString> expected{{"defaultCompression", "Normal"},
                                          {"argon2idSecurityMode", "standard"},
                                          {"previewSearchScope", "Adlarda"},
                                          {"packagingVerificationMode", "Arka planda"}};
    // Compares the whole key list, so an extra key written by the engine fails the test too. A
    // QMap gives its keys sorted, and the store's list has to match that order.
    EXPECT_EQ(store().keys(), expected.keys());
    for (const auto& [key, value] : expected.asKeyValueRange())
        EXPECT_EQ(store().textValue(key), value) << qPrintable(key);

    // The support folder exists without the stale caches of an earlier run.
    const QDir support(folder() + "/data/Nuvra");
    EXPECT_TRUE(support.exists());
    EXPECT_FALSE(support.exists("TextIndex"));
    EXPECT_FALSE(support.exists("PreviewCatalog"));
}

// "High" becomes "standard" and not "high": a value in the wrong case is not corrected but
// replaced by the default. A number where text belongs is treated the same way.
TEST_F(EnginePreferencesTest, StoredEnumerationsAreKeptOnlyWhenSpelledExactly) {
    struct Case {
        const char* key;
        SettingsStore::Value stored;
        const char* afterLoad;
    };
    const Case cases[] = {
        {"defaultCompression", QString("normal"), "Normal"},
        {"defaultCompression", QString("Maksimum"), "Maksimum"},
        {"argon2idSecurityMode", QString("High"), "standard"},
        {"argon2idSecurityMode", QString("maximum"), "maximum"},
        {"previewSearchScope", QString("içerikte"), "Adlarda"},
        {"previewSearchScope", QString("Tümü"), "Tümü"},
        {"packagingVerificationMode", QString("akıllı"), "Arka planda"},
        {"packagingVerificationMode", QString("Akıllı"), "Akıllı"},
        {"packagingVerificationMode", qint64(2), "Arka planda"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        store().setValue(c.key, c.stored);
        // Built just for what its construction writes back to the store; the engine itself is not
        // used.
        makeEngine();
        EXPECT_EQ(store().textValue(c.key), QString::fromUtf8(c.afterLoad));
    }
    // The rows above look at the stored text. This part shows that exactly spelled values also
    // reach the controllers as the matching enumerators.
    store().setValue("defaultCompression", QString("Maksimum"));
    store().setValue("previewSearchScope", QString("Tümü"));
    store().setValue("argon2idSecurityMode", QString("high"));
    const ArchiveEngine& engine = makeEngine();
    EXPECT_EQ(engine.creation().compressionLevel(), CompressionLevel::max);
    EXPECT_EQ(engine.openVault().search().previewSearchScope(), PreviewSearchScope::everything);
    EXPECT_EQ(engine.creation().argon2idSecurityMode(), Argon2idSecurityMode::high);
}

TEST_F(EnginePreferencesTest, SettingTheArgon2idModePublishesAndStoresIt) {
    ArchiveEngine& engine = makeEngine();
    QSignalSpy changed(&engine.creation(), &CreationController::argon2idSecurityModeChanged);
    // The one call has to do three things: change the controller's value, emit one signal and
    // store the mode's text.
    engine.setArgon2idSecurityMode(Argon2idSecurityMode::maximum);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(engine.creation().argon2idSecurityMode(), Argon2idSecurityMode::maximum);
    EXPECT_EQ(store().textValue("argon2idSecurityMode"), "maximum");
}

// The two settings read odd values differently. Automatic verification is off for a stored boolean
// false and on in the other rows. Locking also turns off for the texts "no" and "0", the number 0
// and a byte array, while " true" with its leading space and the number 3 leave it on.
TEST_F(EnginePreferencesTest, BooleanSettingsHoldingOtherValues) {
    const ArchiveEngine& engine = makeEngine();
    const EnginePreferences& preferences = engine.preferences();
    struct Case {
        // Empty means that the key is removed, and both settings then count as on.
        std::optional<SettingsStore::Value> stored;
        bool autoVerify;
        bool lockWhenBackgrounded;
    };
    const Case cases[] = {
        {std::nullopt, true, true},     {false, false, false},        {true, true, true},
        {QString("no"), true, false},   {QString("YES"), true, true}, {QString(" true"), true, true},
        {QString("0"), true, false},    {qint64(0), true, false},     {qint64(3), true, true},
        {QByteArray("x"), true, false},
    };
    for (const Case& c : cases) {
        for (const char* key : {"autoVerifyAfterPackaging", "lockWhenBackgrounded"}) {
            if (c.stored)
                store().setValue(key, *c.stored);
            else
                store().remove(key);
        }
        // The engine was built before the loop, so these answers can follow each row only because
        // the store is read at the time of the call.
        EXPECT_EQ(engine.preferences().autoVerifyAfterPackaging(), c.autoVerify);
        EXPECT_EQ(preferences.lockWhenBackgrounded(), c.lockWhenBackgrounded);
    }
}

TEST_F(EnginePreferencesTest, VerificationPlanAtTheBoundaries) {
    const ArchiveEngine& engine = makeEngine();
    // The largest size that "Akıllı" still verifies inline; limit + 1, which is 268'435'456,
    // already goes to the background.
    constexpr qint64 limit = 268'435'455;
    struct Case {
        std::optional<QString> mode;  // none: the key removed
        bool autoVerify;
        std::optional<qint64> input;
        std::optional<qint64> output;
        Plan expected;
    };
    // In "Akıllı" each size is held against the limit by itself: limit and limit stay inline
    // although their sum is far above it, while 0 and 300'000'000 go to the background. A missing
    // size does not count, so two missing ones stay inline. The other modes ignore sizes, and an
    // unknown or missing mode acts as "Arka planda". With autoVerify false the plan is none in
    // each mode listed.
    const Case cases[] = {
        {"Akıllı", true, limit + 1, 10, Plan::background},
        {"Akıllı", true, limit, limit, Plan::inlineVerification},
        {"Akıllı", true, 0, 300'000'000, Plan::background},
        {"Akıllı", true, std::nullopt, std::nullopt, Plan::inlineVerification},
        {"Akıllı", true, 300'000'000, std::nullopt, Plan::background},
        {"Akıllı", true, limit, std::nullopt, Plan::inlineVerification},
        {"Akıllı", true, limit + 1, std::nullopt, Plan::background},
        {"Akıllı", true, std::nullopt, limit + 1, Plan::background},
        {"Akıllı", true, std::nullopt, limit, Plan::inlineVerification},
        {"Akıllı", true, 0, std::nullopt, Plan::inlineVerification},
        {"İşlem içinde", true, 1'000'000'000, 1'000'000'000, Plan::inlineVerification},
        {"Arka planda", true, 1, 1, Plan::background},
        {"başka", true, 1, 1, Plan::background},
        {std::nullopt, true, 1, 1, Plan::background},
        {"Arka planda", false, 1, 1, Plan::none},
        {"İşlem içinde", false, 1, 1, Plan::none},
        {"Akıllı", false, 1, 1, Plan::none},
        {"başka", false, 1, 1, Plan::none},
    };
    for (const Case& c : cases) {
        // The leading :: is needed because nuvra::testing would be found first inside this
        // namespace. A missing size is printed as -1, which no row uses as a real size.
        SCOPED_TRACE(::testing::Message() << (c.mode ? c.mode->toStdString() : "(none)") << " " << c.autoVerify << " "
                                          << c.input.value_or(-1) << " " << c.output.value_or(-1));
        if (c.mode)
            store().setValue("packagingVerificationMode", *c.mode);
        else
            store().remove("packagingVerificationMode");
        // autoVerify is passed in as an argument, so this table does not depend on the stored
        // setting of that name.
        EXPECT_EQ(engine.preferences().verificationPlan(c.autoVerify, c.input, c.output), c.expected);
    }
}

}  // namespace
}  // namespace nuvra

/*
 * Follows a new vault's settings from the wizard session through a forced failure into the
 * recovery job, and from there into the vault that the job's replay seals. A checkpoint hook makes
 * the creation fail; the engine's hidden files, carrier and compression are then changed, so a
 * right result for these has to come from the job. The replay runs twice, first refused because of
 * a document that cannot be checked, then successful once that file is gone. The job is inspected
 * before any replay because a successful one removes it, and the finished vault is checked last,
 * by its bytes, its header and an actual opening.
 */
#include <gtest/gtest.h>

#include <QCoroTask>
#include <QDir>
#include <QTest>
#include <cmath>

#include "Engine/Creation/CreationController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Engine/RecoveryQueue/RecoveryJobQueue.h"
#include "Engine/RecoveryQueue/RecoverySecrets.h"
#include "Engine/Session/SessionController.h"
#include "Models/ArchiveError.h"
#include "Models/SinglePackagingRecoveryPayload.h"
#include "Vault/Container/HeaderLocator.h"
#include "Views/Wizard/ArchiveSettingsSheet.h"
#include "Views/Wizard/MetadataAuditReportSheet.h"
#include "Views/Wizard/VaultCreationHandoff.h"
#include "Views/Wizard/WizardSession.h"
#include "Wizard/WizardTestSupport.h"
#include "support/CreationControllerTestPeer.h"
#include "support/TinyPictures.h"
#include "support/ZipTestSupport.h"

namespace nuvra {
namespace {

// Every setting of a new vault chosen away from its default in the wizard must reach the recovery job
// of a failed creation, and the job's replay must seal the vault with it.
class PackagingSettingsChainTest : public wizardtest::WizardEngineFixture {
protected:
    void SetUp() override {
        // The base fixture goes first, and the preferences are written before the hand-off is
        // built, so the hand-off finds them in place from its first use of the store.
        WizardEngineFixture::SetUp();
        store().setValue(QStringLiteral("useBiometricUnlock"), false);
        store().setValue(QStringLiteral("autoVerifyAfterPackaging"), false);
        store().setValue(QStringLiteral("showMetadataAuditBeforePackaging"), false);
        // This stored word is the source of two flags checked in the job below, stripMetadata and
        // aggressiveMetadataProtection; the test sets neither on the session.
        store().setValue(QStringLiteral("metadataProtectionMode"), QStringLiteral("Maksimum"));
        handoff = std::make_unique<VaultCreationHandoff>(controllers(), store(), panels, nullptr);
    }
    void TearDown() override {
        // The hand-off was built on the fixture's controllers, store and panels, so it has to go
        // before the base class tears those down.
        handoff.reset();
        WizardEngineFixture::TearDown();
    }
    // Rest means all three at once: the queue is not running, no job is active and no operation is
    // processing. Checking one alone could let the test go on between two stages of a replay. A
    // timeout fails the test but returns only from this helper, so the caller's next lines still
    // run.
    void waitForQueueToRest() {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !engine().recovery().isRecoveryQueueRunning() && !engine().recovery().activeRecoveryJobID() &&
                       !engine().operations().isProcessing();
            },
            120'000));
    }

    std::unique_ptr<VaultCreationHandoff> handoff;
};

QString chainLocationPath(const json::Json& scopedURL) {
    return QString::fromStdString(scopedURL.at("path").get<std::string>());
}

TEST_F(PackagingSettingsChainTest, EveryChosenSettingReachesTheRecoveryJobAndItsReplay) {
    writeFile(QStringLiteral("in/belge.txt"), "ana içerik");
    // An office document with a part twice cannot be checked: the aggressive protection refuses to pack it.
    const QString broken = path(QStringLiteral("in/iki-kez.docx"));
    const QByteArray core("<cp:coreProperties/>");
    // Both items carry the same name, docProps/core.xml, which is what makes the document
    // uncheckable. It lies inside the staged folder, so the packing meets it without its being
    // staged by name.
    ziptest::writeZipItems(broken,
                           {{QStringLiteral("docProps/core.xml"), core}, {QStringLiteral("docProps/core.xml"), core}});
    const QString root = path(QStringLiteral("in"));
    const QString hiddenRoot = writeFile(QStringLiteral("gizli/not.txt"), "gizli içerik");
    const QString keyfile = writeFile(QStringLiteral("anahtar.key"), QByteArray(512, 'k'));
    // The carrier is a small JPEG with 13 and then 2,048 further bytes behind it. The vault must
    // begin with exactly these bytes, so a carrier that was decoded and saved again, or cut at the
    // end of the picture, would be noticed.
    const QByteArray carrierBytes = testsupport::tinyJpeg() + QByteArray(" kapak resmi ") + QByteArray(2048, 'c');
    const QString carrier = writeFile(QStringLiteral("kapak.jpg"), carrierBytes);
    const QString vault = path(QStringLiteral("out/Yeni.nv"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("out"))));
    stage({root});
    nuvra::testing::CreationControllerTestPeer::setHiddenStagingURLs(engine().creation(), {hiddenRoot});
    // Whole seconds keep the exact comparisons below valid after the date has passed through JSON
    // and the vault. The date lies 30 × 86,400 = 2,592,000 seconds ahead, so the vault has not
    // expired when it is opened at the end.
    const Date expiry = Date::fromReferenceSeconds(std::floor(Date::now().referenceSeconds()) + 30 * 86400);

    handoff->openPackagingSheet();
    ArchiveSettingsSheet* sheet = handoff->wizard();
    ASSERT_NE(sheet, nullptr);
    WizardSession& session = sheet->session();
    session.setPassword(SecureBytes::copyOf("ana parola 42"));
    session.setHiddenPassword(SecureBytes::copyOf("gizli parola 42"));
    session.setSecurityHint(QStringLiteral("ilk kedi"));
    session.setRequireTouchID(true);
    session.setEnableExpiration(true);
    session.setExpirationDate(expiry);
    session.setCompressionFromControl(CompressionLevel::max);
    session.setKeyfile(keyfile);
    session.setCarrierImage(carrier);
    session.setPackagingMode(PackagingMode::single);
    // Three steps forward lead to the review page, the last one, from which the wizard may finish.
    for (int i = 0; i < 3; ++i) session.goForward();
    ASSERT_TRUE(session.canFinish());

    // The creation fails only on reaching the packaging step, when the settings have already been
    // handed to the engine, and so leaves a recovery job that holds them.
    engineHooks().setCreationCheckpoint([](CreationStep step) {
        if (step == CreationStep::packaging) throw ArchiveError(ArchiveError::invalidArchiveEntry);
    });
    // The answer has to be queued before the signal, because finishing the wizard asks for the
    // destination.
    panels.saveAnswers.push_back(vault);
    emit sheet->finished(PackagingMode::single);
    ASSERT_TRUE(waitUntilIdle());

    ASSERT_EQ(engine().recovery().recoveryJobs().size(), 1);
    const RecoveryJobRecord record = engine().recovery().recoveryJobs().first()->record();
    // The pointer is null when the record holds another kind of payload, hence the check before it
    // is dereferenced.
    const auto* payload = record.payload.get<SinglePackagingRecoveryPayload>();
    ASSERT_NE(payload, nullptr);
    // Comparing the encoded form also pins the member names and value formats under which the
    // settings are stored.
    const json::Json stored = json::encode(*payload);
    struct Row {
        const char* member;
        json::Json expected;
    };
    const Row rows[] = {
        {"hint", "ilk kedi"},
        {"compression", "Maksimum"},
        {"stripMetadata", true},
        {"aggressiveMetadataProtection", true},
        {"requiresBiometricUnlock", true},
        {"expirationDate", expiry.referenceSeconds()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.member);
        // The assertion comes first because at() throws on a missing member, which would hide the
        // name that the trace gives.
        ASSERT_TRUE(stored.contains(row.member));
        EXPECT_EQ(stored.at(row.member), row.expected);
    }
    EXPECT_EQ(chainLocationPath(stored.at("keyfileURL")), keyfile);
    EXPECT_EQ(chainLocationPath(stored.at("carrierImageURL")), carrier);
    EXPECT_EQ(chainLocationPath(stored.at("destinationURL")), vault);
    EXPECT_EQ(chainLocationPath(stored.at("roots").at(0)), root);
    EXPECT_EQ(chainLocationPath(stored.at("hiddenRoots").at(0)), hiddenRoot);
    ASSERT_TRUE(payload->secretAccount.has_value());
    // The payload only names an account; the two passwords lie in the queue under that name and
    // are not looked for in the JSON.
    const RecoverySecrets* secrets = engine().recoveryQueue().transientRecoverySecrets(*payload->secretAccount);
    ASSERT_TRUE(secrets && secrets->primaryPassword && secrets->secondaryPassword);
    EXPECT_EQ(secrets->primaryPassword->view(), QByteArrayView("ana parola 42"));
    EXPECT_EQ(secrets->secondaryPassword->view(), QByteArrayView("gizli parola 42"));

    // The replay, with whatever the engine holds now, packs with the job's own settings: it refuses the
    // unreadable picture as the aggressive protection does, and once that is gone it seals the vault.
    nuvra::testing::CreationControllerTestPeer::setHiddenStagingURLs(engine().creation(), {});
    engine().creation().chooseCarrierImage(std::nullopt);
    engine().creation().chooseCompressionLevel(CompressionLevel::fast);
    // An empty hook lifts the forced failure; otherwise the replay would stop at the same step for
    // a reason that has nothing to do with the document.
    engineHooks().setCreationCheckpoint({});
    engine().recovery().runRecoveryQueue();
    waitForQueueToRest();
    // The refused replay keeps its job for another attempt and leaves no vault at the destination.
    ASSERT_EQ(engine().recovery().recoveryJobs().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(vault));
    ASSERT_TRUE(QFile::remove(broken));
    engine().recovery().runRecoveryQueue();
    waitForQueueToRest();
    ASSERT_TRUE(engine().recovery().recoveryJobs().isEmpty())
        << engine().operations().appAlert().value_or(AppAlert{}).message.toStdString();
    ASSERT_TRUE(QFileInfo::exists(vault));

    QFile file(vault);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(carrierBytes.size()) == carrierBytes);
    // The header is found behind the carrier, so its offset equals the carrier's length. Hint and
    // compression can be read here without a password.
    const LocatedHeader header = HeaderLocator::locate(vault);
    EXPECT_EQ(header.offset, carrierBytes.size());
    EXPECT_EQ(header.parsed.hint, std::optional<QString>("ilk kedi"));
    EXPECT_EQ(header.parsed.compression, CompressionLevel::max);

    // The vault was sealed with the key file the job kept, and asks for the device owner.
    int ownerChecks = 0;
    // The stub answers yes at once and counts the requests; exactly one is expected for the whole
    // opening.
    engine().deviceOwner().setCheck([&](std::function<void(bool)> reply) {
        ++ownerChecks;
        reply(true);
    });
    // The task is kept in a variable while the event loop turns, until the opening is ready or two
    // minutes have passed.
    QCoro::Task<> opening = engine().openVault().open({vault, SecureBytes::copyOf("ana parola 42"), keyfile});
    ASSERT_TRUE(QTest::qWaitFor([&] { return opening.isReady(); }, 120'000));
    const std::optional<ArchiveMetadata> metadata = engine().openVault().archiveMetadata();
    ASSERT_TRUE(metadata.has_value()) << engine().operations().appAlert().value_or(AppAlert{}).message.toStdString();
    EXPECT_EQ(ownerChecks, 1);
    EXPECT_EQ(metadata->comment, std::optional<QString>("ilk kedi"));
    EXPECT_EQ(metadata->compression, CompressionLevel::max);
    EXPECT_EQ(metadata->requiresBiometricUnlock, std::optional<bool>(true));
    EXPECT_EQ(metadata->expirationDate, std::optional<Date>(expiry));
}

}  // namespace
}  // namespace nuvra

// The health check of vaults made with the right password whose content is built to hurt: a ZIP whose
// entries share one body fails the check naming the entry; a stored date far past any time reads as the
// nearest end in the report and the certificate.

#include <gtest/gtest.h>

#include "Engine/Health/HealthController.h"
#include "Engine/Health/VaultHealthReportDocument.h"
#include "Engine/Health/VerificationCertificate.h"
#include "Engine/OpenedVaultFixture.h"
#include "Engine/Operations/OperationController.h"
#include "Vault/HostileVaults.h"

namespace nuvra {
namespace {

class VaultWithHostileContentHealthTest : public testing::OpenedVaultFixture {
protected:
    // Opens `volume` sealed as a vault in a fresh engine and runs the health check to its end.
    ArchiveEngine& checked(const testing::HostileVolume& volume) {
        testing::writeHostileVault(vaultPath(), volume, QString::fromUtf8(kPassword));
        ArchiveEngine& engine = makeEngine();
        openInEngine(engine, vaultPath(), false);
        engine.health().startHealthCheck();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !engine.operations().isProcessing(); }, 60'000));
        return engine;
    }
};

TEST_F(VaultWithHostileContentHealthTest, EntriesSharingOneBodyFailTheCheckNamingTheEntry) {
    ArchiveEngine& engine = checked(testing::sharedBodyVolume(40, 1 << 20));
    ASSERT_TRUE(engine.health().lastHealthReport());
    EXPECT_EQ(engine.health().lastHealthReport()->verificationStatus, VaultVerificationStatus::failed);
    ASSERT_TRUE(engine.operations().appAlert());
    const QString message = engine.operations().appAlert()->message;
    EXPECT_TRUE(message.startsWith(QString::fromUtf8("Sağlık kontrolü kasanın bütünlüğünü doğrulayamadı.")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Öğe: Bomba/kopya-00.bin"))) << message.toStdString();
    engine.closing().lockVault();
}

TEST_F(VaultWithHostileContentHealthTest, AStoredDateFarPastAnyTimeReadsAsTheNearestEnd) {
    const Date far = Date::fromReferenceSeconds(1.7e308);
    const QByteArray content("içerik");
    testing::HostileVolume volume;
    volume.catalog = testing::catalogOf({testing::listedFile("not.txt", content, far)}, far);
    std::vector<ziptest::RawEntry> entries{ziptest::RawEntry::stored("not.txt", content)};
    testing::appendSidecars(entries, volume.catalog);
    volume.zip = ziptest::RawArchive(entries).build();

    ArchiveEngine& engine = checked(volume);
    const std::optional<VaultHealthReport> report = engine.health().lastHealthReport();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->verificationStatus, VaultVerificationStatus::verified);
    const QString created = VaultHealthReportDocument::createdDateLine(far);
    EXPECT_TRUE(created.contains(QStringLiteral("292278994"))) << created.toStdString();
    EXPECT_TRUE(VaultHealthReportDocument::markdown(*report).contains(created));
    EXPECT_TRUE(VerificationCertificate::identifierInput(*report).contains(QStringLiteral("|9223372036854775807|")));
    engine.closing().lockVault();
}

}  // namespace
}  // namespace nuvra

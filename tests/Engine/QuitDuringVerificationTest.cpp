// Quitting while a health check verifies its own decrypted copy, once the copy is whole: the copy's name goes with
// the quit's clean-up, the verification sees the stop, and the engine goes with its workers joined, nothing named
// again. How soon it goes is printed (the figure is the benchmark's).

#include <QElapsedTimer>

#include "Engine/Health/HealthController.h"
#include "Engine/LargeVaultFixture.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Session/VaultClosing.h"
#include "support/TemporaryRootLeftovers.h"
#include "support/TestFiles.h"

namespace nuvra {
namespace {

class QuitDuringVerificationTest : public testing::LargeVaultFixture {};

// The check verifies its own copy (a vault opened through its catalog) or the vault's working copy (one opened
// by decrypting it whole).
TEST_F(QuitDuringVerificationTest, TheVerificationSeesTheQuitAndTheEngineGoes) {
    const QString vault = largeVault(384LL << 20);
    ASSERT_TRUE(QFileInfo::exists(vault));
    const struct {
        const char* name;
        QString vault;
    } cases[] = {{"its own copy", vault}, {"the working copy", largeVaultWithoutCatalog(vault)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = std::make_unique<ArchiveEngine>(store(), false);
        open(*engine, c.vault, QStringLiteral("ana şifre"));
        ASSERT_TRUE(engine->openVault().isPreviewMode());
        const QStringList before = testsupport::leftInTemporaryRoot(FileService::temporaryRoot());

        engine->health().startHealthCheck();
        // The verification stage begins once the copy it reads is whole.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return engine->operations().progressValue().value_or(0) >= 0.22 || !engine->operations().isProcessing();
            },
            120'000));
        ASSERT_TRUE(engine->operations().isProcessing()) << "the check ended before the quit";

        QElapsedTimer exit;
        exit.start();
        engine->closing().prepareForQuit();
        const qint64 namesGoneMs = exit.elapsed();
        const auto leftNamed = [&] {
            QStringList left = testsupport::leftInTemporaryRoot(FileService::temporaryRoot());
            for (const QString& name : before) left.removeAll(name);
            return left;
        };
        EXPECT_EQ(leftNamed(), QStringList()) << "named after the quit's clean-up";
        engine.reset();
        std::printf("[ verifying %s ] names gone after %lld ms, engine gone after %lld ms\n", c.name,
                    (long long)namesGoneMs, (long long)exit.elapsed());
        EXPECT_EQ(leftNamed(), QStringList()) << "named again before the engine went";
        FileService::cleanTemporaryStorage(std::nullopt);
    }
}

}  // namespace
}  // namespace nuvra

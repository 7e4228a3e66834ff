// Quitting (closing the window, a signal) while work on a large vault has decrypted files under way: every
// decrypted name is gone when the quit's clean-up returns, nothing decrypted is named again afterwards, and
// the engine goes (its workers joined). How soon it goes is bench/quit-under-work's figure.

#include <QCoroTask>
#include <QDirIterator>
#include <QElapsedTimer>
#include <functional>

#include "Engine/Health/HealthController.h"
#include "Engine/Health/VaultComparisonRequest.h"
#include "Engine/LargeVaultFixture.h"
#include "Engine/Session/VaultClosing.h"
#include "support/TemporaryRootLeftovers.h"
#include "support/TestFiles.h"

namespace nuvra {
namespace {

// Large enough that a decryption or a full secure removal of the copy left running takes seconds.
constexpr qint64 kLargeBytes = 384LL << 20;
// Only against a hang: a road whose worker is never stopped runs on through the whole vault and more.
constexpr qint64 kHangBoundMs = 120'000;

class QuitUnderWorkTest : public testing::LargeVaultFixture {
protected:
    static std::optional<ArchiveItem> itemNamed(ArchiveEngine& engine, const QString& name) {
        for (const ArchiveItem& item : engine.openVault().previewItems())
            if (item.name == name) return item;
        return std::nullopt;
    }

    // The files below `folder`, recursively.
    static QStringList filesBelow(const QString& folder) {
        QStringList files;
        for (QDirIterator walk(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
             walk.hasNext();)
            files << walk.next();
        return files;
    }

    // The largest file in the temporary root that was not there before.
    static qint64 largestNewTemporaryFile(const QStringList& before) {
        qint64 largest = 0;
        for (const QString& file : filesBelow(FileService::temporaryRoot())) {
            const QString top = QDir(FileService::temporaryRoot()).relativeFilePath(file).section(u'/', 0, 0);
            if (!before.contains(top)) largest = std::max(largest, QFileInfo(file).size());
        }
        return largest;
    }

};

// Each road runs until a decrypted file of it is well under way (or, for a comparison, until the second vault's
// copy is whole and being removed), then the application quits as it does: the quit's clean-up, then the engine.
TEST_F(QuitUnderWorkTest, EveryRoadLetsGoOfItsDecryptedFilesAndEnds) {
    const QString vault = largeVault(kLargeBytes);
    ASSERT_TRUE(QFileInfo::exists(vault));
    const QString bareVault = largeVaultWithoutCatalog(vault);
    ASSERT_TRUE(QFileInfo::exists(bareVault));
    const QString destination = QDir(folder()).filePath(QStringLiteral("hedef"));
    struct Case {
        const char* name;
        std::function<QCoro::Task<>(ArchiveEngine&)> start;
        qint64 underWayAt;  // the new file in the temporary root at least this large
        bool inDestination = false;  // or the largest file the road wrote into the destination
    };
    const auto wrap = [](auto task) -> QCoro::Task<> { co_await task; };
    const auto exportAll = [&](ArchiveEngine& e) { return e.openVault().exportAllContents(destination); };
    const Case cases[] = {
        {"a whole export, decrypting", exportAll, 32LL << 20},
        {"a whole export, writing its folder", exportAll, 32LL << 20, true},
        {"extract and open",
         [&](ArchiveEngine& e) {
             return wrap(e.openVault().extractItemToTemporaryArea(*itemNamed(e, QStringLiteral("not.txt"))));
         },
         32LL << 20},
        {"a health check",
         [](ArchiveEngine& e) -> QCoro::Task<> {
             e.health().startHealthCheck();
             co_return;
         },
         32LL << 20},
        // A second vault without a catalog is decrypted whole to read its manifest, and the copy removed.
        {"a comparison", [&](ArchiveEngine& e) {
             return e.health().compareVaults(
                 VaultComparisonRequest{bareVault, testing::secret(QStringLiteral("ana şifre")), {}});
         },
         kLargeBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(destination).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(destination));
        auto engine = std::make_unique<ArchiveEngine>(store(), false);
        open(*engine, vault, QStringLiteral("ana şifre"));
        ASSERT_TRUE(engine->openVault().isPreviewMode());
        const QStringList before = testsupport::leftInTemporaryRoot(FileService::temporaryRoot());

        QCoro::Task<> running = c.start(*engine);
        const auto underWay = [&] {
            if (!c.inDestination) return largestNewTemporaryFile(before);
            qint64 largest = 0;
            for (const QString& file : filesBelow(destination)) largest = std::max(largest, QFileInfo(file).size());
            return largest;
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return underWay() >= c.underWayAt; }, 120'000));

        QElapsedTimer exit;
        exit.start();
        engine->closing().prepareForQuit();
        const auto leftNamed = [&] {
            QStringList left = testsupport::leftInTemporaryRoot(FileService::temporaryRoot());
            for (const QString& name : before) left.removeAll(name);
            return left + filesBelow(destination);
        };
        EXPECT_EQ(leftNamed(), QStringList()) << "named after the quit's clean-up";
        engine.reset();
        EXPECT_LT(exit.elapsed(), kHangBoundMs);
        EXPECT_EQ(leftNamed(), QStringList()) << "named again before the engine went";
        // The flow resumes without its engine and lets go of what its worker returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return running.isReady(); }, 60'000));
        EXPECT_EQ(leftNamed(), QStringList()) << "named again once the flow ended";
        FileService::cleanTemporaryStorage(std::nullopt);
    }
}

}  // namespace
}  // namespace nuvra

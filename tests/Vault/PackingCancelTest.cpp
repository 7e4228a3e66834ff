// A cancelled packing lets go of its partial vault as a stop does: the name goes where the cancel is seen, before
// anything more is written to it and before the threads that write it have wound down, and the job ends.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <future>

#include "FileService/TemporaryBaseFixture.h"
#include "Vault/Crypto/KeyDerivationExecutor.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"
#include "support/Eventually.h"
#include "support/FileEvents.h"
#include "support/Secrets.h"
#include "support/TemporaryRootLeftovers.h"
#include "support/TestFiles.h"

namespace nuvra {
namespace {

class PackingCancelTest : public TemporaryBaseFixture {
protected:
    // The first partial vault in the temporary root, once there is one.
    std::optional<QString> partial() const {
        const QFileInfoList outputs = QDir(rootPath()).entryInfoList({"worker-output-*"}, QDir::Files);
        return outputs.isEmpty() ? std::nullopt : std::optional<QString>(outputs.first().filePath());
    }

    ArchiveBackgroundWorker m_worker{QStringLiteral("packaging")};
};

// The key derivation is held back (its executor's memory taken by a derivation the test ends), so the stream is
// compressed ahead while nothing is sealed and written: the cancel comes while no write is under way. The
// partial then loses its name while the sealing thread still waits for its key, with nothing written to it
// after the cancel; the job ends once the key comes, and nothing is left.
TEST_F(PackingCancelTest, TheCancelledPartialLosesItsNameBeforeAnythingMoreIsWritten) {
    const QString source = scratch() + "/büyük.bin";
    writeFile(source, testsupport::randomBytes(24 * 1024 * 1024, 5));
    SingleVaultPackagingRequest request;
    request.roots = {source};
    request.destinationURL = scratch() + "/Kasa.nv";
    request.password = test::secret("doğru at pil zımba");
    request.argon2idParameters = Argon2idParameters::cheapest();

    KeyDerivationExecutor& executor = KeyDerivationExecutor::shared();
    std::promise<void> release;
    auto blocker = executor.submit(executor.memoryBoundBytes(), [held = release.get_future().share()] {
        held.wait();
        return 0;
    });
    struct Release {
        std::promise<void>& promise;
        ~Release() {
            try {
                promise.set_value();
            } catch (const std::future_error&) {
            }
        }
    } releaseOnExit{release};
    ASSERT_TRUE(test::eventually([&] { return executor.runningCount() == 1; }));

    CancellationToken token;
    QFuture<QString> packing = m_worker.run(token, [&] { return m_worker.packageSingleVault(request); });
    // The header is written before the stream starts: a partial with bytes in it is being streamed.
    ASSERT_TRUE(test::eventually([&] { return partial() && QFileInfo(*partial()).size() > 0; }));
    const QString path = *partial();
    testsupport::FileEvents events;
    const int watch = events.watch(path, IN_MODIFY | IN_ATTRIB);
    ASSERT_GE(watch, 0);

    token.cancel();
    EXPECT_TRUE(test::eventually([&] { return !QFileInfo::exists(path); }))
        << "the partial kept its name while its key was still awaited";
    EXPECT_EQ(executor.runningCount(), 1);  // the derivation held back all along
    release.set_value();
    EXPECT_THROW(packing.waitForFinished(), TaskCancelled);

    const std::vector<testsupport::FileEvents::Event> seen = events.take();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().mask, quint32(IN_ATTRIB)) << "written to after the cancel, before its name went";
    EXPECT_EQ(testsupport::leftInTemporaryRoot(rootPath()), QStringList());
    EXPECT_FALSE(QFileInfo::exists(request.destinationURL));
}

}  // namespace
}  // namespace nuvra

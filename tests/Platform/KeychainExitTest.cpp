// The built application ends cleanly while its keyring calls are still on their way: quit by SIGTERM during
// the start's sweep of orphaned secrets, it waits for the queued calls and exits with its own status, never a
// crash once Qt is gone. The tool, which makes no keyring call, ends with its own failure and leaves the
// items alone.

#include <gtest/gtest.h>
#include <signal.h>

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUuid>
#include <chrono>
#include <thread>

#include "Engine/RecoveryQueue/RecoveryJobQueue.h"
#include "Platform/KeychainSecretStore.h"
#include "Platform/KeychainTestKeyring.h"
#include "Platform/KeychainToolProcess.h"

namespace nuvra {
namespace {

namespace kt = keychaintest;

// Enough orphaned secrets that the application's start-up sweep still runs when the process ends. The tool,
// which sweeps none, is shown a few: each one costs the keyring a write.
constexpr int kOrphans = 250;
constexpr int kOrphansShownToTheTool = 3;

class KeychainExitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kt::insidePrivateKeyring())
            << "run this program through scripts/with-private-keyring.sh (ctest does), never against your own keyring";
        ASSERT_TRUE(m_home.isValid());
        clearStore();
    }
    void TearDown() override { clearStore(); }

    void addOrphans(int count) {
        for (int i = 0; i < count; ++i) {
            const QString account = QStringLiteral("recovery.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
            ASSERT_TRUE(m_store.save("{}", account));
        }
    }

    void clearStore() {
        for (const auto& item : m_store.items()) m_store.deleteItem(item.account);
    }

    QProcessEnvironment environment() const { return kt::isolatedProcessEnvironment(m_home); }

    static void expectCleanEnd(QProcess& process, int status) {
        const QByteArray errors = process.readAllStandardError();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << errors.toStdString();
        EXPECT_EQ(process.exitCode(), status) << errors.toStdString();
        // Under the sanitizers a crash is reported and ends with status 1 like a failure.
        EXPECT_FALSE(errors.contains("Sanitizer")) << errors.toStdString();
    }

    // The sweep of the start reached the keyring: the queued deletions went through before the exit.
    void expectOrphansSwept() { EXPECT_LE(m_store.items().size(), size_t(1)); }

    QTemporaryDir m_home;
    KeychainSecretStore m_store{QString::fromLatin1(RecoveryJobQueue::secretService)};
};

TEST_F(KeychainExitTest, AFailedCreateOfTheToolEndsWithItsFailureAndSweepsNothing) {
    const QString tool = QStringLiteral(NUVRA_BENCH_BINARY);
    if (!QFileInfo(tool).isExecutable()) GTEST_SKIP() << "nuvra-bench is not built";
    ASSERT_NO_FATAL_FAILURE(addOrphans(kOrphansShownToTheTool));
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(tool, {QStringLiteral("create"), m_home.filePath(QStringLiteral("yok")), QStringLiteral("--out"),
                         m_home.filePath(QStringLiteral("Kasa.nv"))});
    ASSERT_TRUE(process.waitForStarted());
    process.write("şifre\n");
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(180'000));
    expectCleanEnd(process, 1);
    // The secrets are the application's: only its own start sweeps them.
    EXPECT_EQ(m_store.items().size(), size_t(kOrphansShownToTheTool));
}

TEST_F(KeychainExitTest, TheApplicationQuitDuringTheKeyringSweepEndsCleanly) {
    const QString application = QStringLiteral(NUVRA_APP_BINARY);
    if (!QFileInfo(application).isExecutable()) GTEST_SKIP() << "the application is not built";
    ASSERT_NO_FATAL_FAILURE(addOrphans(kOrphans));
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(application, {});
    ASSERT_TRUE(process.waitForStarted());
    // Quit as soon as the sweep has begun to delete.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (m_store.items().size() == size_t(kOrphans) && process.state() == QProcess::Running &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().toStdString();
    ASSERT_EQ(::kill(pid_t(process.processId()), SIGTERM), 0);
    ASSERT_TRUE(process.waitForFinished(180'000));
    expectCleanEnd(process, 0);
    expectOrphansSwept();
}

}  // namespace
}  // namespace nuvra

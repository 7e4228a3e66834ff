// The built application ends cleanly while its keyring calls are still on their way: quit by SIGTERM during
// the start's sweep of orphaned secrets, it stops the sweep, waits for the calls asked for by name and exits
// with its own status, never a crash once Qt is gone; the next start sweeps on. The tool, which makes no
// keyring call, ends with its own failure and leaves the items alone.

#include <gtest/gtest.h>
#include <signal.h>

#include <QFileInfo>
#include <QFuture>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUuid>
#include <chrono>
#include <future>
#include <thread>

#include "Core/SecureBytes.h"
#include "Engine/RecoveryQueue/RecoveryJobQueue.h"
#include "Platform/KeychainSecretStore.h"
#include "Platform/KeyringExecutor.h"
#include "Platform/KeychainTestKeyring.h"
#include "Platform/KeychainToolProcess.h"

namespace nuvra {
namespace {

namespace kt = keychaintest;

// Enough orphaned secrets that the application's start-up sweep still runs when the process ends. The tool,
// which sweeps none, is shown a few: each one costs the keyring a write.
constexpr int kOrphans = 150;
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

    // Starts the built application and sends it SIGTERM once its start's sweep has deleted an item of the
    // `present` there were; it ends with its own status.
    void quitDuringTheSweep(size_t present) {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(QStringLiteral(NUVRA_APP_BINARY), {});
        ASSERT_TRUE(process.waitForStarted());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        while (m_store.items().size() == present && process.state() == QProcess::Running &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().toStdString();
        ASSERT_LT(m_store.items().size(), present);
        ASSERT_EQ(::kill(pid_t(process.processId()), SIGTERM), 0);
        ASSERT_TRUE(process.waitForFinished(180'000));
        expectCleanEnd(process, 0);
    }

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

TEST_F(KeychainExitTest, TheApplicationQuitDuringTheKeyringSweepEndsCleanlyAndTheNextStartSweepsOn) {
    if (!QFileInfo(QStringLiteral(NUVRA_APP_BINARY)).isExecutable()) GTEST_SKIP() << "the application is not built";
    ASSERT_NO_FATAL_FAILURE(addOrphans(kOrphans));
    ASSERT_NO_FATAL_FAILURE(quitDuringTheSweep(kOrphans));
    const size_t left = m_store.items().size();
    ASSERT_GT(left, size_t(0)) << "the sweep ended before the quit: nothing shows the next start's";
    ASSERT_NO_FATAL_FAILURE(quitDuringTheSweep(left));
}

// The process's keyring calls end with it: a sweep still queued stops, while a save and a deletion asked for
// by name still reach the keyring.
TEST_F(KeychainExitTest, AnEndingExecutorStopsItsSweepAndKeepsTheCallsAskedForByName) {
    ASSERT_NO_FATAL_FAILURE(addOrphans(kOrphansShownToTheTool));
    const QString doomed = m_store.items().front().account;
    std::promise<void> gate;
    {
        KeyringExecutor executor;
        executor.run([held = gate.get_future().share()] { held.wait(); });
        QFuture<QStringList> sweep = executor.deleteWhere(m_store, [](const auto&) { return true; });
        executor.save(m_store, SecureBytes::copyOf(QByteArrayLiteral("{}")), QStringLiteral("recovery.named"));
        executor.deleteItems(m_store, {doomed});
        executor.stopSweeps();
        gate.set_value();
        executor.waitForIdle();
        EXPECT_EQ(sweep.result(), QStringList());
    }
    QStringList accounts;
    for (const auto& item : m_store.items()) accounts.append(item.account);
    EXPECT_TRUE(accounts.contains(QStringLiteral("recovery.named")));
    EXPECT_FALSE(accounts.contains(doomed));
    EXPECT_EQ(accounts.size(), kOrphansShownToTheTool);
}

}  // namespace
}  // namespace nuvra

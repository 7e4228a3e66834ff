// Kills a pack (the packaging worker in a test program of its own, nuvra_pack_stop_probe) with SIGKILL at chosen
// points of placing a vault whose destination lies on another file system than the temporary root, then checks
// what the crash left: nothing visible in the destination folder and an empty temporary root once the next start
// has swept, whatever the items' age; while the pack still lives, the sweep leaves its items alone.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <chrono>
#include <thread>

#include "FileService/Extraction/InFlightPartialJournal.h"
#include "FileService/FileService.h"
#include "FileService/TemporaryBaseFixture.h"
#include "support/OtherFileSystem.h"

extern char** environ;

namespace nuvra {
namespace {

struct PackKillCase {
    const char* name;
    const char* stopAt;
    bool namedStaging;
    // What the killed process leaves in the destination folder before any sweep: hidden partials.
    int partialsLeftBeforeSweep;
};

void PrintTo(const PackKillCase& c, std::ostream* os) { *os << c.name; }

class PackKillTest : public TemporaryBaseFixture, public ::testing::WithParamInterface<PackKillCase> {
protected:
    void SetUp() override {
        TemporaryBaseFixture::SetUp();
        m_destination = std::make_unique<OtherFileSystemFolder>(scratch());
        if (!m_destination->isValid()) GTEST_SKIP() << "no second file system (no tmpfs mount, no /dev/shm)";
        ASSERT_TRUE(QDir().mkpath(scratch() + "/main"));
        QByteArray noise(3 * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        writeFile(scratch() + "/main/noise.bin", noise);
        writeFile(scratch() + "/main/a.txt", "metin");
    }
    void TearDown() override {
        m_destination.reset();
        TemporaryBaseFixture::TearDown();
    }

    // Starts the pack and waits until it stops (SIGSTOP) at the chosen point; its pid, or -1 when it never
    // stopped (the reason is in the test's failures).
    pid_t packAndStopAt(const char* phase, bool namedStaging) {
        std::vector<std::string> args{NUVRA_PACK_STOP_PROBE,
                                      (scratch() + "/main").toStdString(),
                                      "--out",
                                      m_destination->filePath("Kasa.nv").toStdString(),
                                      "--stop-at",
                                      phase};
        if (namedStaging) args.emplace_back("--named-staging");
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);

        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
        if (spawned != 0) {
            ADD_FAILURE() << "posix_spawn: " << spawned;
            return -1;
        }

        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        for (;;) {
            const pid_t waited = ::waitpid(pid, &status, WUNTRACED | WNOHANG);
            if (waited == pid) break;
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                ADD_FAILURE() << "the pack never reached " << phase;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!WIFSTOPPED(status)) {
            ADD_FAILURE() << "the pack ended before " << phase << " (status " << status << ")";
            return -1;
        }
        return pid;
    }

    static void killStopped(pid_t pid) {
        int status = 0;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }

    // Starts the pack, waits until it stops at the chosen point and kills it there. False when it never
    // stopped.
    bool packAndKillAt(const char* phase, bool namedStaging) {
        const pid_t pid = packAndStopAt(phase, namedStaging);
        if (pid < 0) return false;
        killStopped(pid);
        return true;
    }

    QStringList rootEntries() const {
        return QDir(rootPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    std::unique_ptr<OtherFileSystemFolder> m_destination;
};

TEST_P(PackKillTest, LeavesNothingInTheDestinationAndTheNextStartSweepsTheRoot) {
    const PackKillCase& c = GetParam();
    ASSERT_TRUE(packAndKillAt(c.stopAt, c.namedStaging));

    const QStringList left = m_destination->entries();
    ASSERT_EQ(left.size(), c.partialsLeftBeforeSweep) << left.join(u' ').toStdString();
    for (const QString& name : left) EXPECT_TRUE(InFlightPartialJournal::isPartialName(QFile::encodeName(name)));
    EXPECT_FALSE(rootEntries().isEmpty()) << "the killed pack had its output in the temporary root";

    // The launch sweep: recorded partials beside destinations and the killed process's working items go
    // at once, whatever their age.
    const TemporaryCleanupResult result = FileService::cleanTemporaryStorage(FileService::launchSweepAgeSeconds);
    EXPECT_EQ(result.failedCount, 0);
    EXPECT_EQ(m_destination->entries(), QStringList());
    EXPECT_EQ(rootEntries(), QStringList());
}

TEST_P(PackKillTest, ALivePacksItemsStayAndGoOnceItIsKilled) {
    const PackKillCase& c = GetParam();
    const pid_t pid = packAndStopAt(c.stopAt, c.namedStaging);
    ASSERT_GT(pid, 0);
    const QStringList held = rootEntries();
    EXPECT_FALSE(held.isEmpty());
    const QStringList beside = m_destination->entries();

    // Stopped, not ended: its working items are still its own.
    FileService::cleanTemporaryStorage(FileService::launchSweepAgeSeconds);
    EXPECT_EQ(rootEntries(), held);
    EXPECT_EQ(m_destination->entries(), beside);

    killStopped(pid);
    EXPECT_EQ(FileService::cleanTemporaryStorage(FileService::launchSweepAgeSeconds).failedCount, 0);
    EXPECT_EQ(rootEntries(), QStringList());
    EXPECT_EQ(m_destination->entries(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Phases, PackKillTest,
                         ::testing::Values(PackKillCase{"BeforePlacing", "placing", false, 0},
                                           PackKillCase{"UnnamedCopyWritten", "staged", false, 0},
                                           PackKillCase{"JournalledCopyWritten", "staged", true, 1}),
                         [](const ::testing::TestParamInfo<PackKillCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace nuvra

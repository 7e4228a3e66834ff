// Kills `nuvra-bench extract` (the worker's one-pass extraction), `export` (the engine's whole-vault
// export) and `export-item` (the engine's export of one file or folder) with SIGKILL while files are being written: no
// file under its own name is ever short of its content, and the next start's sweep takes away the partial files the run
// left, and its working copies.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <chrono>
#include <thread>

#include "FileService/FileService.h"
#include "FileService/TemporaryBaseFixture.h"
#include "NuvraBenchBinary.h"

namespace nuvra {
namespace {

using testsupport::cheapestArgon2;
using testsupport::nuvraBenchBinary;
using testsupport::startNuvraBenchWithPassword;

bool isPartialName(const QString& name) { return name.startsWith(".nuvra-") && name.endsWith(".partial"); }

struct Case {
    const char* name;
    const char* command;
    const char* item = nullptr;  // the vault's item an item export writes
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ExtractionKillTest : public TemporaryBaseFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        TemporaryBaseFixture::SetUp();
        if (!QFileInfo(nuvraBenchBinary()).isExecutable()) GTEST_SKIP() << "nuvra-bench is not built";
        const QString source = scratch() + "/src/Kasa";
        ASSERT_TRUE(QDir().mkpath(source + "/küçük"));
        // Large incompressible files take long enough to write that the kill lands inside one of them.
        for (int i = 1; i <= 3; ++i) {
            QByteArray noise(16 * 1024 * 1024, Qt::Uninitialized);
            QRandomGenerator(quint32(i)).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
            add(source, QStringLiteral("büyük-%1.bin").arg(i), noise);
        }
        for (int i = 0; i < 40; ++i)
            add(source + "/küçük", QStringLiteral("not-%1.txt").arg(i), QByteArray("satır\n").repeated(100 + i));

        QProcess pack;
        pack.start(nuvraBenchBinary(),
                   QStringList{"pack", source, "--out", vault(), "--compression", "fast"} + cheapestArgon2());
        pack.write("şifre\n");
        pack.closeWriteChannel();
        ASSERT_TRUE(pack.waitForFinished(600'000));
        ASSERT_EQ(pack.exitCode(), 0) << pack.readAllStandardError().toStdString();
    }

    void add(const QString& folder, const QString& name, const QByteArray& contents) {
        writeFile(folder + u'/' + name, contents);
        m_expected.insert(name, contents);
    }

    QString vault() const { return scratch() + "/Kasa.nv"; }
    QString destination() const { return scratch() + "/çıktı"; }

    // Every regular file below the destination, hidden ones included.
    QStringList filesWritten() const {
        QStringList files;
        QDirIterator walk(destination(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (walk.hasNext()) files << walk.next();
        return files;
    }

    // A partial file with bytes in it: a file is on its way into the destination.
    bool partialBeingWritten() const {
        for (const QString& file : filesWritten())
            if (isPartialName(QFileInfo(file).fileName()) && QFileInfo(file).size() > 0) return true;
        return false;
    }

    // Whether every thread of the process has stopped: a stopped process changes nothing on disk.
    static bool stopped(qint64 pid) {
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
        const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (threads.isEmpty()) return false;
        for (const QString& thread : threads) {
            QFile stat(tasks.filePath(thread + QStringLiteral("/stat")));
            if (!stat.open(QIODevice::ReadOnly)) continue;  // a thread that has just ended
            const QByteArray line = stat.readAll();
            const qsizetype state = line.lastIndexOf(')') + 2;  // the field after the command's name
            if (state < 2 || state >= line.size() || (line[state] != 'T' && line[state] != 't')) return false;
        }
        return true;
    }

    // Starts the command and kills it while a file is being written. The process is stopped before the
    // files are looked at, so a file that was half written when looked at is still half written when killed,
    // however loaded the machine.
    void startAndKillWhileWriting(const Case& c) {
        QStringList arguments{c.command, vault(), destination()};
        if (c.item) {
            ASSERT_TRUE(QDir().mkpath(destination()));  // an item goes into a folder that is there
            arguments << c.item;
        }
        QProcess process;
        ASSERT_TRUE(startNuvraBenchWithPassword(process, arguments));
        const qint64 pid = process.processId();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        bool killed = false;
        while (!killed && process.state() != QProcess::NotRunning && std::chrono::steady_clock::now() < deadline) {
            if (partialBeingWritten()) {
                ASSERT_EQ(::kill(pid_t(pid), SIGSTOP), 0);
                const auto stopDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (!stopped(pid) && std::chrono::steady_clock::now() < stopDeadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (partialBeingWritten()) {
                    ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
                    killed = true;
                    break;
                }
                ASSERT_EQ(::kill(pid_t(pid), SIGCONT), 0);
            }
            process.waitForFinished(1);  // also notices an early end
        }
        ASSERT_TRUE(killed) << "the command ended before it was killed: "
                            << process.readAllStandardError().toStdString();
        ASSERT_TRUE(process.waitForFinished(60'000));
        ASSERT_EQ(process.exitStatus(), QProcess::CrashExit);
    }

    QStringList rootEntries() const {
        return QDir(rootPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QHash<QString, QByteArray> m_expected;
};

TEST_P(ExtractionKillTest, NoFileUnderItsOwnNameIsShortAndTheSweepTakesThePartials) {
    startAndKillWhileWriting(GetParam());
    // An item export shows nothing under the item's own name until all of it is there.
    if (GetParam().item)
        EXPECT_FALSE(exists(destination() + u'/' + QFileInfo(QString::fromUtf8(GetParam().item)).fileName()));

    qsizetype partials = 0;
    for (const QString& file : filesWritten()) {
        const QString name = QFileInfo(file).fileName();
        if (isPartialName(name)) {
            ++partials;
            continue;
        }
        ASSERT_TRUE(m_expected.contains(name)) << file.toStdString();
        EXPECT_EQ(readFile(file), m_expected.value(name)) << "incomplete under its own name: " << file.toStdString();
    }
    EXPECT_GT(partials, 0) << "the kill came between files";

    const TemporaryCleanupResult swept = FileService::cleanTemporaryStorage(FileService::launchSweepAgeSeconds);
    EXPECT_EQ(swept.failedCount, 0);
    for (const QString& file : filesWritten()) {
        const QString name = QFileInfo(file).fileName();
        EXPECT_FALSE(isPartialName(name)) << file.toStdString();
        EXPECT_EQ(readFile(file), m_expected.value(name)) << file.toStdString();
    }
    EXPECT_EQ(rootEntries(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Writers, ExtractionKillTest,
                         ::testing::Values(Case{"Extract", "extract"}, Case{"WholeVaultExport", "export"},
                                           Case{"FileItemExport", "export-item", "Kasa/büyük-2.bin"},
                                           Case{"FolderItemExport", "export-item", "Kasa"}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nuvra

// Kills `nuvra-bench extract` (the worker's one-pass extraction) and `export` (the engine's whole-vault
// export) with SIGKILL while files are being written: no file under its own name is ever short of its
// content, and the next start's sweep takes away the partial files the run left, and its working copies.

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

constexpr double kLaunchSweepAge = 12 * 60 * 60;

using testsupport::nuvraBenchBinary;

bool isPartialName(const QString& name) { return name.startsWith(".nuvra-") && name.endsWith(".partial"); }

struct Case {
    const char* name;
    const char* command;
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
        pack.start(nuvraBenchBinary(), {"pack", source, "--out", vault(), "--compression", "fast"});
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

    // Starts the command and kills it once a file's bytes are on their way into the destination.
    void startAndKillWhileWriting(const char* command) {
        QProcess process;
        process.start(nuvraBenchBinary(), {command, vault(), destination()});
        ASSERT_TRUE(process.waitForStarted());
        process.write("şifre\n");
        // Nothing here runs an event loop: the password has to be sent before the wait below.
        ASSERT_TRUE(process.waitForBytesWritten(30'000));
        process.closeWriteChannel();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        const auto writing = [this] {
            for (const QString& file : filesWritten())
                if (QFileInfo(file).size() > 0) return true;
            return false;
        };
        while (!writing() && process.state() != QProcess::NotRunning && std::chrono::steady_clock::now() < deadline)
            process.waitForFinished(1);  // also notices an early end
        ASSERT_EQ(process.state(), QProcess::Running)
            << "the command ended before it was killed: " << process.readAllStandardError().toStdString();
        ASSERT_EQ(::kill(pid_t(process.processId()), SIGKILL), 0);
        ASSERT_TRUE(process.waitForFinished(60'000));
        ASSERT_EQ(process.exitStatus(), QProcess::CrashExit);
    }

    QStringList rootEntries() const {
        return QDir(rootPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QHash<QString, QByteArray> m_expected;
};

TEST_P(ExtractionKillTest, NoFileUnderItsOwnNameIsShortAndTheSweepTakesThePartials) {
    startAndKillWhileWriting(GetParam().command);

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

    const TemporaryCleanupResult swept = FileService::cleanTemporaryStorage(kLaunchSweepAge);
    EXPECT_EQ(swept.failedCount, 0);
    for (const QString& file : filesWritten()) {
        const QString name = QFileInfo(file).fileName();
        EXPECT_FALSE(isPartialName(name)) << file.toStdString();
        EXPECT_EQ(readFile(file), m_expected.value(name)) << file.toStdString();
    }
    EXPECT_EQ(rootEntries(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Writers, ExtractionKillTest,
                         ::testing::Values(Case{"Extract", "extract"}, Case{"WholeVaultExport", "export"}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nuvra

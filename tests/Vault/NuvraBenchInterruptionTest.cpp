// Stops the built `nuvra-bench` commands that decrypt into the root (create, health, export, export-item) with
// SIGTERM or SIGINT while a decrypted working copy lies in the temporary root: the command cancels, says so
// (status 130) and leaves the root empty. And every command first sweeps what ended runs left in the root.

#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "FileService/TemporaryBaseFixture.h"
#include "NuvraBenchBinary.h"

namespace nuvra {
namespace {

using testsupport::cheapestArgon2;
using testsupport::entriesOf;
using testsupport::nuvraBenchBinary;
using testsupport::startNuvraBenchWithPassword;

// Packs `sources` into `vault` with the build's tool, fast and at the cheapest cost.
bool packedFast(const QString& sources, const QString& vault) {
    QProcess pack;
    pack.start(nuvraBenchBinary(),
               QStringList{"pack", sources, "--out", vault, "--compression", "fast"} + cheapestArgon2());
    pack.write("şifre\n");
    pack.closeWriteChannel();
    const bool finished = pack.waitForFinished(600'000);
    EXPECT_EQ(pack.exitCode(), 0) << pack.readAllStandardError().toStdString();
    return finished && pack.exitCode() == 0;
}

struct SignalCase {
    const char* name;
    const char* command;
    const char* copyPrefix;  // the working copy that must be there when the signal comes
    int signal;
    bool whileWriting = false;  // the signal comes once the export writes its folder, decryption done
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class NuvraBenchInterruptionTest : public TemporaryBaseFixture, public ::testing::WithParamInterface<SignalCase> {
protected:
    void SetUp() override {
        TemporaryBaseFixture::SetUp();
        if (!QFileInfo(nuvraBenchBinary()).isExecutable()) GTEST_SKIP() << "nuvra-bench is not built";
        ASSERT_TRUE(QDir().mkpath(scratch() + "/src/Kasa"));
        // Incompressible and large enough that decrypting and checking it takes a while.
        QByteArray noise(48 * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator(17).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        writeFile(scratch() + "/src/Kasa/gürültü.bin", noise);
        writeFile(scratch() + "/src/Kasa/not.txt", "metin");
    }

    QStringList rootEntries() const {
        return QDir(rootPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    bool rootHolds(const QString& prefix) const {
        for (const QString& name : rootEntries())
            if (name.startsWith(prefix)) return true;
        return false;
    }
};

TEST_P(NuvraBenchInterruptionTest, ASignalCancelsAndRemovesTheDecryptedCopies) {
    const SignalCase& c = GetParam();
    const QString vault = scratch() + "/Kasa.nv";
    const QLatin1String command(c.command);
    QStringList arguments{c.command};
    if (command != QLatin1String("create")) {
        ASSERT_TRUE(packedFast(scratch() + "/src/Kasa", vault));
        ASSERT_EQ(rootEntries(), QStringList());
        arguments << vault;
        if (command == QLatin1String("export") || command == QLatin1String("export-item")) {
            ASSERT_TRUE(QDir().mkpath(scratch() + "/çıktı"));
            arguments << scratch() + "/çıktı";
        }
        if (command == QLatin1String("export-item") || command == QLatin1String("preview"))
            arguments << "Kasa/gürültü.bin";
    } else {
        arguments += QStringList{scratch() + "/src/Kasa", "--out", vault, "--verify", "inline"};
    }

    QProcess process;
    ASSERT_TRUE(startNuvraBenchWithPassword(process, arguments));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    const QString destination = scratch() + "/çıktı";
    const auto ready = [&] {
        return rootHolds(c.copyPrefix) && (!c.whileWriting || !entriesOf(destination).isEmpty());
    };
    while (!ready() && process.state() != QProcess::NotRunning && std::chrono::steady_clock::now() < deadline)
        process.waitForFinished(1);  // also notices an early end
    ASSERT_TRUE(ready()) << "no " << c.copyPrefix << " copy appeared: " << process.readAllStandardError().toStdString();
    ASSERT_EQ(::kill(pid_t(process.processId()), c.signal), 0);
    ASSERT_TRUE(process.waitForFinished(300'000));

    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "the signal's default action ended the process";
    EXPECT_EQ(process.exitCode(), 130) << process.readAllStandardError().toStdString();
    EXPECT_EQ(rootEntries(), QStringList());
    if (command == QLatin1String("export")) EXPECT_EQ(entriesOf(destination), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, NuvraBenchInterruptionTest,
    ::testing::Values(SignalCase{"CreateTerminated", "create", "verify-main-", SIGTERM},
                      SignalCase{"CreateInterrupted", "create", "verify-main-", SIGINT},
                      SignalCase{"HealthTerminated", "health", "preview-", SIGTERM},
                      SignalCase{"HealthInterrupted", "health", "preview-", SIGINT},
                      SignalCase{"ExportTerminated", "export", "preview-", SIGTERM},
                      SignalCase{"ExportInterrupted", "export", "preview-", SIGINT},
                      SignalCase{"ExportTerminatedWhileWriting", "export", "preview-", SIGTERM, true},
                      SignalCase{"ExportInterruptedWhileWriting", "export", "preview-", SIGINT, true},
                      SignalCase{"ItemExportTerminated", "export-item", "preview-", SIGTERM}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

struct SweepCase {
    const char* name;
    const char* arguments;  // "@" stands for the test's folder
};

void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }

class NuvraBenchSweepTest : public TemporaryBaseFixture, public ::testing::WithParamInterface<SweepCase> {};

// What killed runs left in the root: the plaintext working ZIPs of a `create`'s verification and of an
// `export`, and a folder an item preview made. No instance runs, so whatever their age they go as soon as any
// command starts, also one that then fails.
TEST_P(NuvraBenchSweepTest, EveryCommandSweepsWhatEndedRunsLeft) {
    if (!QFileInfo(nuvraBenchBinary()).isExecutable()) GTEST_SKIP() << "nuvra-bench is not built";
    ASSERT_TRUE(QDir().mkpath(rootPath()));
    for (const QString& folder : {basePath(), rootPath()})
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString uuid = QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
    writeFile(rootPath() + "/verify-main-" + uuid + ".zip", "PK düz metin");
    writeFile(rootPath() + "/preview-materialized-" + uuid + ".zip", "PK düz metin");
    ASSERT_TRUE(QDir().mkpath(rootPath() + "/preview-item-" + uuid + "/Kasa"));
    writeFile(rootPath() + "/preview-item-" + uuid + "/Kasa/not.txt", "gizli");

    const QStringList arguments = QString::fromUtf8(GetParam().arguments).replace(u'@', scratch()).split(u' ');
    QProcess process;
    ASSERT_TRUE(startNuvraBenchWithPassword(process, arguments));
    ASSERT_TRUE(process.waitForFinished(300'000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(QDir(rootPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList())
        << process.readAllStandardError().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Commands, NuvraBenchSweepTest,
                         ::testing::Values(SweepCase{"Pack", "pack @/yok --out @/Kasa.nv"},
                                           SweepCase{"Create", "create @/yok --out @/Kasa.nv"},
                                           SweepCase{"Audit", "audit @/yok"}, SweepCase{"Open", "open @/yok.nv"},
                                           SweepCase{"Verify", "verify @/yok.nv"},
                                           SweepCase{"Extract", "extract @/yok.nv @/çıktı"},
                                           SweepCase{"Health", "health @/yok.nv"},
                                           SweepCase{"Export", "export @/yok.nv @/çıktı"},
                                           SweepCase{"ItemExport", "export-item @/yok.nv @/çıktı Kasa"},
                                           SweepCase{"Preview", "preview @/yok.nv Kasa/not.txt"}),
                         [](const ::testing::TestParamInfo<SweepCase>& info) { return std::string(info.param.name); });

// A copy of the tool outside its build tree looks for nuvra-finish-overwrite where it is installed; none is there
// (a broken install).
class NuvraBenchFinisherTest : public TemporaryBaseFixture {
protected:
    void SetUp() override {
        TemporaryBaseFixture::SetUp();
        if (!QFileInfo(nuvraBenchBinary()).isExecutable()) GTEST_SKIP() << "nuvra-bench is not built";
        if (QFileInfo::exists(installed())) GTEST_SKIP() << "nuvra-finish-overwrite is installed here";
        m_moved = scratch() + "/elsewhere/nuvra-bench";
        ASSERT_TRUE(QDir().mkpath(QFileInfo(m_moved).absolutePath()));
        ASSERT_TRUE(QFile::copy(nuvraBenchBinary(), m_moved));
    }

    static QString installed() { return QStringLiteral(NUVRA_FINISH_OVERWRITE_INSTALLED); }

    // What the tool says, once, when it could not start the program.
    static QString notice() {
        return "Üzerine yazma programı başlatılamadı (" + installed() +
               "); durdurulan işlerin bıraktığı şifresi çözülmüş dosyalar üzerine yazılmadan siliniyor.";
    }

    QStringList rootEntries() const {
        return QDir(rootPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QString m_moved;
};

// Its start's sweep then frees what a killed run left without the overwrite, and says so once on its error
// output, in the user's language, naming where the program was looked for; a start with nothing to hand over
// says nothing.
TEST_F(NuvraBenchFinisherTest, AMissingFinishingProgramIsSaidOnceInTheUsersLanguage) {
    const QString scratch = this->scratch();
    ASSERT_TRUE(QDir().mkpath(scratch + "/Belgeler"));
    writeFile(scratch + "/Belgeler/not.txt", "düz metin");
    const QString root = rootPath();
    ASSERT_TRUE(QDir().mkpath(root));
    for (const QString& folder : {basePath(), root})
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const auto audit = [&] {
        QProcess process;
        process.setProcessEnvironment(testsupport::turkishEnvironment(scratch + "/config"));
        process.start(m_moved, {"audit", scratch + "/Belgeler", "--metadata-protection", "Kapalı"});
        EXPECT_TRUE(process.waitForFinished(120'000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return process.readAllStandardError();
    };
    const QString uuid = QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
    writeFile(root + "/preview-materialized-" + uuid + ".zip", "PK düz metin");
    const QList<QByteArray> lines = audit().trimmed().split('\n');
    EXPECT_EQ(rootEntries(), QStringList());
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    const nlohmann::json said = nlohmann::json::parse(lines[0].toStdString(), nullptr, false);
    ASSERT_TRUE(said.is_object() && said.size() == 1 && said.contains("notice")) << lines[0].toStdString();
    EXPECT_EQ(QString::fromStdString(said["notice"].get<std::string>()), notice());

    EXPECT_EQ(audit(), QByteArray());
}

// A stop of an export or an item export leaves what its own overwrite did not reach to a program that is not
// there: each says so once, on its error output before its report, in the user's language.
TEST_F(NuvraBenchFinisherTest, AStoppedExportSaysItOnce) {
    ASSERT_TRUE(QDir().mkpath(scratch() + "/src/Kasa"));
    // Incompressible and large enough that the stop's bounded overwrite of its working copy leaves a part.
    writeFile(scratch() + "/src/Kasa/gürültü.bin", testsupport::randomBytes(96 * 1024 * 1024, 29));
    const QString vault = scratch() + "/Kasa.nv";
    ASSERT_TRUE(packedFast(scratch() + "/src/Kasa", vault));

    for (const char* command : {"export", "export-item"}) {
        SCOPED_TRACE(command);
        const QString out = scratch() + "/çıktı-" + command;
        ASSERT_TRUE(QDir().mkpath(out));
        QStringList arguments{command, vault, out};
        if (QByteArrayView(command) == "export-item") arguments << "Kasa/gürültü.bin";
        QProcess process;
        process.setProcessEnvironment(testsupport::turkishEnvironment(scratch() + "/config"));
        process.start(m_moved, arguments);
        ASSERT_TRUE(process.waitForStarted());
        process.write("şifre\n");
        process.waitForBytesWritten(30'000);
        process.closeWriteChannel();
        // The signal comes once the working copy is decrypted and being written out.
        const auto ready = [&] {
            for (const QString& name : rootEntries())
                if (name.startsWith("preview-")) return !entriesOf(out).isEmpty();
            return false;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        while (!ready() && process.state() != QProcess::NotRunning && std::chrono::steady_clock::now() < deadline)
            process.waitForFinished(1);
        ASSERT_TRUE(ready()) << process.readAllStandardError().toStdString();
        ASSERT_EQ(::kill(pid_t(process.processId()), SIGTERM), 0);
        ASSERT_TRUE(process.waitForFinished(300'000));

        const QList<QByteArray> lines = process.readAllStandardError().trimmed().split('\n');
        EXPECT_EQ(process.exitCode(), 130) << lines.join('\n').toStdString();
        QStringList notices;
        for (const QByteArray& line : lines) {
            const nlohmann::json said = nlohmann::json::parse(line.toStdString(), nullptr, false);
            if (said.is_object() && said.contains("notice"))
                notices << QString::fromStdString(said["notice"].get<std::string>());
        }
        EXPECT_EQ(notices, QStringList{notice()}) << lines.join('\n').toStdString();
        const nlohmann::json report = nlohmann::json::parse(lines.last().toStdString(), nullptr, false);
        EXPECT_EQ(report.value("errorCase", ""), "cancelled") << lines.join('\n').toStdString();
        EXPECT_EQ(rootEntries(), QStringList());
    }
}

}  // namespace
}  // namespace nuvra

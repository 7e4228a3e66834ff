// Stops the built `nuvra-bench` while it writes a large decrypted file into the user's folder (the worker's
// extraction and the engine's item export): the partial's name goes at once, before anything else is done to
// it, and so does the name of the decrypted working copy the item export made in the temporary root, so a kill
// that follows leaves nothing decrypted under any name. And a stop that comes once the export is finished
// leaves the export and says it succeeded. With both at once (an item export) both names go before either file
// is overwritten or let go of, so neither waits on the other's overwrite or freeing.

#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "FileService/TemporaryBaseFixture.h"
#include "NuvraBenchBinary.h"
#include "support/FileEvents.h"

namespace nuvra {
namespace {

using testsupport::cheapestArgon2;
using testsupport::nuvraBenchBinary;
using testsupport::startNuvraBenchWithPassword;

constexpr qsizetype kPrefixLength = 4096;

struct StopCase {
    const char* name;
    const char* command;
    bool itemExport;
    // The decrypted file watched after the signal: the partial in the destination, or else the working copy
    // in the temporary root whose name starts so.
    const char* workingCopyPrefix = nullptr;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class CancelledExportTest : public TemporaryBaseFixture, public ::testing::WithParamInterface<StopCase> {
protected:
    void SetUp() override {
        TemporaryBaseFixture::SetUp();
        if (!QFileInfo(nuvraBenchBinary()).isExecutable()) GTEST_SKIP() << "nuvra-bench is not built";
        ASSERT_TRUE(QDir().mkpath(scratch() + "/src/Kasa"));
        // Incompressible, and large enough that overwriting it takes many looks of the test.
        m_content = testsupport::randomBytes(96 * 1024 * 1024, 29);
        writeFile(scratch() + "/src/Kasa/büyük.bin", m_content);
        QProcess pack;
        pack.start(
            nuvraBenchBinary(),
            QStringList{"pack", scratch() + "/src/Kasa", "--out", vault(), "--compression", "fast"} + cheapestArgon2());
        pack.write("şifre\n");
        pack.closeWriteChannel();
        ASSERT_TRUE(pack.waitForFinished(600'000));
        ASSERT_EQ(pack.exitCode(), 0) << pack.readAllStandardError().toStdString();
        ASSERT_TRUE(QDir().mkpath(destination()));
    }

    QString vault() const { return scratch() + "/Kasa.nv"; }
    QString destination() const { return scratch() + "/çıktı"; }

    QStringList arguments(const StopCase& c) const {
        QStringList list{c.command, vault(), destination()};
        if (c.itemExport) list << "Kasa/büyük.bin";
        return list;
    }

    QStringList filesBelowDestination() const {
        QStringList files;
        QDirIterator walk(destination(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (walk.hasNext()) files << walk.next();
        return files;
    }

    std::optional<QString> partial() const {
        for (const QString& file : filesBelowDestination()) {
            const QString name = QFileInfo(file).fileName();
            if (name.startsWith(".nuvra-") && name.endsWith(".partial")) return file;
        }
        return std::nullopt;
    }

    std::optional<QString> workingCopy(const QString& prefix) const {
        for (const QString& name : QDir(rootPath()).entryList({prefix + '*'}, QDir::Files | QDir::Hidden))
            return rootPath() + u'/' + name;
        return std::nullopt;
    }

    // The first bytes of the file, as far as they are written.
    QByteArray filePrefix(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.read(kPrefixLength) : QByteArray();
    }

    // The partial once its first bytes are written, while the process runs until `deadline`.
    std::optional<QString> partialOnceWritten(QProcess& process, std::chrono::steady_clock::time_point deadline) const {
        std::optional<QString> written;
        while (process.state() != QProcess::NotRunning && std::chrono::steady_clock::now() < deadline) {
            written = partial();
            if (written && QFileInfo(*written).size() >= kPrefixLength) break;
            process.waitForFinished(1);
        }
        return written;
    }

    QStringList journalRecords() const {
        return QDir(rootPath()).entryList({"partial-journal.*"}, QDir::Files | QDir::Hidden);
    }

    QByteArray m_content;
};

// The signal comes while the file is being written. The process is killed as soon as either the watched file's
// name is gone or its bytes are no longer what was decrypted: whichever comes first shows the order.
TEST_P(CancelledExportTest, TheNameGoesBeforeTheOverwriteSoAKillLeavesNothingDecrypted) {
    const StopCase& c = GetParam();
    QProcess process;
    ASSERT_TRUE(startNuvraBenchWithPassword(process, arguments(GetParam())));
    const pid_t pid = pid_t(process.processId());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    const std::optional<QString> written = partialOnceWritten(process, deadline);
    ASSERT_TRUE(written) << "no partial was written: " << process.readAllStandardError().toStdString();
    const std::optional<QString> watched = c.workingCopyPrefix ? workingCopy(c.workingCopyPrefix) : written;
    ASSERT_TRUE(watched) << "no working copy " << c.workingCopyPrefix << " in the temporary root";
    // The working copy is complete once the partial is written from it.
    const QByteArray decrypted = c.workingCopyPrefix ? filePrefix(*watched) : m_content.first(kPrefixLength);
    ASSERT_EQ(decrypted.size(), kPrefixLength);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);

    bool nameOutlivedItsContent = false;
    while (process.state() != QProcess::NotRunning && std::chrono::steady_clock::now() < deadline) {
        if (!QFileInfo::exists(*watched)) break;
        const QByteArray prefix = filePrefix(*watched);
        if (prefix.size() == kPrefixLength && prefix != decrypted) {
            nameOutlivedItsContent = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(pid, SIGKILL);
    ASSERT_TRUE(process.waitForFinished(60'000));

    EXPECT_FALSE(nameOutlivedItsContent) << "the decrypted file was overwritten while it still had its name";
    EXPECT_FALSE(QFileInfo::exists(*watched)) << "the decrypted file outlived the process";
    EXPECT_EQ(filesBelowDestination(), QStringList()) << "something decrypted is left under a name";

    // The next start takes the killed run's record, with nothing left for it to remove.
    QProcess next;
    ASSERT_TRUE(startNuvraBenchWithPassword(next, {"open", scratch() + "/yok.nv"}));
    ASSERT_TRUE(next.waitForFinished(120'000));
    EXPECT_EQ(journalRecords(), QStringList());
    EXPECT_EQ(filesBelowDestination(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CancelledExportTest,
    ::testing::Values(StopCase{"Extraction", "extract", false}, StopCase{"ItemExport", "export-item", true},
                      StopCase{"ItemExportWorkingCopy", "export-item", true, "preview-materialized-"}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// An item export stopped while it writes holds two decrypted files: its partial and the working copy it reads.
// Once the first of them loses its name, neither is written to nor closed after writing (the overwrite, and
// the last close that frees a large file's blocks) until the other has lost its name too.
TEST_F(CancelledExportTest, AStoppedItemExportDropsBothNamesBeforeTouchingEither) {
    QProcess process;
    ASSERT_TRUE(startNuvraBenchWithPassword(process, arguments(StopCase{"", "export-item", true})));
    const pid_t pid = pid_t(process.processId());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    const std::optional<QString> written = partialOnceWritten(process, deadline);
    ASSERT_TRUE(written) << "no partial was written: " << process.readAllStandardError().toStdString();
    const std::optional<QString> copy = workingCopy("preview-materialized-");
    ASSERT_TRUE(copy) << "no working copy in the temporary root";
    testsupport::FileEvents events;
    const int watches[] = {events.watch(*written), events.watch(*copy)};
    ASSERT_GE(watches[0], 0);
    ASSERT_GE(watches[1], 0);
    events.take();  // the partial's writing so far
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_TRUE(process.waitForFinished(300'000));

    // From the first unlink on: each file's attributes change (its unlink) before anything else is done to
    // either.
    bool unlinked[2] = {false, false};
    bool touchedWhileNamed = false;
    for (const testsupport::FileEvents::Event& event : events.take()) {
        const int file = event.watch == watches[0] ? 0 : 1;
        const bool anyUnlinked = unlinked[0] || unlinked[1];
        if (event.mask == IN_ATTRIB) {
            unlinked[file] = true;
        } else if (anyUnlinked && !(unlinked[0] && unlinked[1])) {
            touchedWhileNamed = true;
        }
    }
    EXPECT_TRUE(unlinked[0] && unlinked[1]) << "a decrypted file kept its name";
    EXPECT_FALSE(touchedWhileNamed) << "one file was overwritten or let go of while the other still had its name";
    EXPECT_FALSE(QFileInfo::exists(*written));
    EXPECT_FALSE(QFileInfo::exists(*copy));
}

// The export is complete under its own name when the signal comes: it stays, and the tool says it succeeded
// (and that the stop came after the work), never "cancelled".
TEST_F(CancelledExportTest, AStopAfterTheExportIsWrittenReportsTheExport) {
    QProcess process;
    ASSERT_TRUE(startNuvraBenchWithPassword(process, arguments(StopCase{"", "export-item", true})));
    const pid_t pid = pid_t(process.processId());
    const QString placed = destination() + "/büyük.bin";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!QFileInfo::exists(placed) && process.state() != QProcess::NotRunning &&
           std::chrono::steady_clock::now() < deadline)
        process.waitForFinished(1);
    ASSERT_TRUE(QFileInfo::exists(placed)) << process.readAllStandardError().toStdString();
    if (process.state() == QProcess::NotRunning) GTEST_SKIP() << "the tool ended before the signal could come";
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_TRUE(process.waitForFinished(300'000));

    const QByteArray err = process.readAllStandardError();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    const nlohmann::json report =
        nlohmann::json::parse(process.readAllStandardOutput().trimmed().toStdString(), nullptr, false);
    EXPECT_EQ(report.value("path", ""), placed.toStdString()) << report.dump();
    EXPECT_TRUE(report.value("stoppedAfterFinishing", false)) << report.dump();
    QFile exported(placed);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_EQ(exported.size(), m_content.size());
    EXPECT_TRUE(exported.readAll() == m_content);
}

}  // namespace
}  // namespace nuvra

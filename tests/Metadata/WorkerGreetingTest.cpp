// A child of another build (an upgrade under a running application) is asked nothing: it could not be
// started, its files are "Üst Veri Denetlenemedi", and the audit and the pack say so once, naming where the
// program was looked for. A child whose fence did not take hold is asked, and every run that read through one
// says so once.

#include <gtest/gtest.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QLoggingCategory>

#include "Core/CancellationToken.h"
#include "Core/FailedItem.h"
#include "Core/SystemError.h"
#include "FileService/TemporaryBaseFixture.h"
#include "Metadata/Isolation/IsolatedMetadataSanitizer.h"
#include "Metadata/Isolation/ReadingChildPool.h"
#include "Metadata/PdfSamples.h"
#include "Metadata/PictureFixtures.h"
#include "Vault/Packaging/VaultWriteStatistics.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"
#include "support/Secrets.h"

namespace nuvra {
namespace {

const QString kUncheckedLabel = QStringLiteral("Üst Veri Denetlenemedi");

// The greeting of the program `name` of the protocol's `version`, its fence whole.
QByteArray versionGreeting(const char* name, quint32 version) {
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << QByteArray(name) << version << true << qint32(1);
    return message;
}

class WorkerGreetingTest : public TemporaryBaseFixture {
protected:
    // A program that greets with `greeting`, framed as the workers frame it, then waits for its input to end.
    QString fakeWorker(const QString& name, const QByteArray& greeting) const {
        const QString frame = scratch() + u'/' + name + QStringLiteral(".greeting");
        const quint32 length = quint32(greeting.size());
        const char header[] = {char(length >> 24), char(length >> 16), char(length >> 8), char(length)};
        writeFile(frame, QByteArray(header, sizeof header) + greeting);
        const QString program = scratch() + u'/' + name;
        writeFile(program, "#!/bin/sh\n/bin/cat '" + QFile::encodeName(frame) + "'\nexec /bin/cat >/dev/null\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return program;
    }
    // A folder of a picture and a titled document, which only a child reads.
    QString stagedFiles() const {
        const QString staged = scratch() + QStringLiteral("/Staged");
        QDir().mkpath(staged);
        test::makePlainPicture(staged + QStringLiteral("/photo.png"));
        metadatatest::PdfSample sample;
        sample.info = {{"/Title", "(Gizli Rapor)"}};
        metadatatest::writePdf(staged + QStringLiteral("/report.pdf"), sample);
        return staged;
    }
};

TEST_F(WorkerGreetingTest, AChildOfAnotherBuildIsNotAskedAndTheAuditAndThePackSaySoOnce) {
    const QString staged = stagedFiles();
    writeFile(staged + QStringLiteral("/notes.txt"), "notlar");

    struct Case {
        const char* name;
        QByteArray greeting;
    };
    const Case cases[] = {
        {"previous-build", QByteArray()},  // the greeting before it carried a version
        {"newer-build", versionGreeting("newer-build", ReadingChildProtocol::kVersion + 1)},
        {"older-build", versionGreeting("older-build", ReadingChildProtocol::kVersion - 1)},
        // Another program of this build than the one started: a preview child where a reader was meant.
        {"another-program", versionGreeting("nuvra-preview-worker", ReadingChildProtocol::kVersion)},
        {"stranger", "hello"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString program = fakeWorker(QString::fromLatin1(c.name), c.greeting);
        ReadingChildSettings settings;
        settings.program = program;
        const auto sanitizer = std::make_shared<IsolatedMetadataSanitizer>(
            std::make_shared<ReadingChildPool>(settings), std::make_shared<ReadingChildPool>(settings));
        ArchiveBackgroundWorker worker({.name = "greeting", .metadataSanitizer = sanitizer});

        const MetadataAuditReport report =
            worker
                .run(CancellationToken(),
                     [&] { return worker.auditMetadata({staged}, MetadataProtectionMode::standard); })
                .result();
        ASSERT_EQ(report.entries.size(), 2u);
        for (const MetadataAuditEntry& entry : report.entries)
            EXPECT_EQ(entry.detectedTags, std::vector<QString>{kUncheckedLabel}) << entry.path.toStdString();
        EXPECT_EQ(report.unstartedReader, program);
        EXPECT_EQ(sanitizer->takeUnstartedReader(), std::nullopt) << "said more than once";

        SingleVaultPackagingRequest request;
        request.roots = {staged};
        request.destinationURL = scratch() + QStringLiteral("/Kasa-") + QString::fromLatin1(c.name) + ".nv";
        request.password = test::secret("doğru at pil zımba");
        request.argon2idParameters = Argon2idParameters::cheapest();
        request.stripMetadata = true;
        VaultWriteStatistics statistics;
        worker.run(CancellationToken(), [&] { return worker.writeVault(request, &statistics); }).waitForFinished();
        EXPECT_EQ(statistics.unstartedReader, program);
        EXPECT_EQ(statistics.keptWithMetadata, QStringList({"Staged/photo.png", "Staged/report.pdf"}));
    }
}

// Messages of the workers' pool at warning or above while a test runs: what a user of the tool would find on
// their terminal.
QStringList g_poolWarnings;
void keepPoolWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg &&
        QByteArrayView(context.category) == QByteArrayView(ReadingChildPool::kLogCategory))
        g_poolWarnings << message;
}

// With the program that reads files missing (a broken install), no file is blamed: each entry, the pack's
// summary and the maximum mode's refusal give that cause, in the user's language, and nothing in English goes
// to the error output.
TEST_F(WorkerGreetingTest, AMissingReaderIsTheCauseGivenInEveryModeAndNoFileIsBlamed) {
    const QString staged = stagedFiles();
    const QString program = scratch() + QStringLiteral("/missing/nuvra-scrub-worker");
    ReadingChildSettings settings;
    settings.program = program;
    const auto sanitizer = std::make_shared<IsolatedMetadataSanitizer>(std::make_shared<ReadingChildPool>(settings),
                                                                       std::make_shared<ReadingChildPool>(settings));
    ArchiveBackgroundWorker worker({.name = "missing", .metadataSanitizer = sanitizer});
    g_poolWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepPoolWarnings);

    const struct {
        MetadataProtectionMode mode;
        const char* action;
    } modes[] = {
        {MetadataProtectionMode::standard,
         "Dosyaları okuyan program başlatılamadığı için üst verisi denetlenemedi; olduğu gibi arşivlenecek."},
        {MetadataProtectionMode::aggressive,
         "Dosyaları okuyan program başlatılamadığı için üst verisi denetlenemedi; maksimum korumada arşivlenmeyecek "
         "ve paketleme durdurulacak."},
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(int(m.mode));
        const MetadataAuditReport report =
            worker.run(CancellationToken(), [&] { return worker.auditMetadata({staged}, m.mode); }).result();
        ASSERT_EQ(report.entries.size(), 2u);
        for (const MetadataAuditEntry& entry : report.entries) {
            EXPECT_EQ(entry.detectedTags, std::vector<QString>{kUncheckedLabel}) << entry.path.toStdString();
            EXPECT_EQ(entry.plannedAction, QString::fromUtf8(m.action)) << entry.path.toStdString();
        }
        EXPECT_EQ(report.unstartedReader, program);

        SingleVaultPackagingRequest request;
        request.roots = {staged};
        request.destinationURL = scratch() + QStringLiteral("/Kasa-%1.nv").arg(int(m.mode));
        request.password = test::secret("doğru at pil zımba");
        request.argon2idParameters = Argon2idParameters::cheapest();
        request.applyMetadataProtection(m.mode);
        VaultWriteStatistics statistics;
        QFuture<QString> written =
            worker.run(CancellationToken(), [&] { return worker.writeVault(request, &statistics); });
        if (m.mode == MetadataProtectionMode::standard) {
            written.waitForFinished();
            EXPECT_EQ(statistics.unstartedReader, program);
            EXPECT_EQ(statistics.keptWithMetadata, QStringList({"Staged/photo.png", "Staged/report.pdf"}));
            continue;
        }
        try {
            written.result();
            ADD_FAILURE() << "the maximum mode packed files it could not check";
        } catch (const SystemError& error) {
            EXPECT_EQ(error.domain(), QLatin1String(MetadataSanitizing::unstartedReaderDomain));
            EXPECT_EQ(error.text(), program);
            EXPECT_EQ(failedItemPath(error), std::nullopt) << "a file is blamed";
        }
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_poolWarnings.isEmpty()) << g_poolWarnings.join(u'\n').toStdString();
}

// A kernel without seccomp or Landlock: every child greets unfenced, the files are still read, and each run that
// read through such a child says so once, however many children it started; a child kept from an earlier run
// counts for the run it reads for.
TEST_F(WorkerGreetingTest, ReadingUnfencedIsSaidOnceEachRun) {
    const QString staged = stagedFiles();
    // Named as the probe greets: the pool asks nothing of a child that greets as another program.
    ASSERT_TRUE(QDir().mkpath(scratch() + QStringLiteral("/unfenced")));
    const QString program = scratch() + QStringLiteral("/unfenced/nuvra_fence_probe");
    writeFile(program, "#!/bin/sh\nexec '" + QByteArray(NUVRA_FENCE_PROBE) + "' --unfenced\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ReadingChildSettings settings;
    settings.program = program;
    const auto sanitizer = std::make_shared<IsolatedMetadataSanitizer>(std::make_shared<ReadingChildPool>(settings),
                                                                       std::make_shared<ReadingChildPool>(settings));
    ArchiveBackgroundWorker worker({.name = "unfenced", .metadataSanitizer = sanitizer});

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const MetadataAuditReport report =
            worker
                .run(CancellationToken(),
                     [&] { return worker.auditMetadata({staged}, MetadataProtectionMode::standard); })
                .result();
        EXPECT_EQ(report.scannedFileCount, 2);
        EXPECT_EQ(report.unstartedReader, std::nullopt);
        EXPECT_TRUE(report.readUnfenced);
        EXPECT_EQ(MetadataAuditReport::fromJson(report.toJson()), report);
        EXPECT_FALSE(sanitizer->takeUnfencedReading()) << "said more than once";

        SingleVaultPackagingRequest request;
        request.roots = {staged};
        request.destinationURL = scratch() + QStringLiteral("/Kasa-%1.nv").arg(run);
        request.password = test::secret("doğru at pil zımba");
        request.argon2idParameters = Argon2idParameters::cheapest();
        request.applyMetadataProtection(MetadataProtectionMode::standard);
        VaultWriteStatistics statistics;
        worker.run(CancellationToken(), [&] { return worker.writeVault(request, &statistics); }).waitForFinished();
        EXPECT_TRUE(statistics.readUnfenced);
        EXPECT_FALSE(sanitizer->takeUnfencedReading()) << "said more than once";
    }

    // Files no child reads are no news.
    const QString plain = scratch() + QStringLiteral("/Plain");
    QDir().mkpath(plain);
    writeFile(plain + QStringLiteral("/notes.txt"), "notlar");
    const MetadataAuditReport report =
        worker.run(CancellationToken(), [&] { return worker.auditMetadata({plain}, MetadataProtectionMode::standard); })
            .result();
    EXPECT_FALSE(report.readUnfenced);
}

}  // namespace
}  // namespace nuvra

// A child of another build (an upgrade under a running application) is asked nothing: it could not be
// started, its files are "Üst Veri Denetlenemedi", and the audit and the pack say so once, naming where the
// program was looked for.

#include <gtest/gtest.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QIODevice>

#include "Core/CancellationToken.h"
#include "FileService/TemporaryBaseFixture.h"
#include "Metadata/Isolation/IsolatedMetadataSanitizer.h"
#include "Metadata/PdfSamples.h"
#include "Metadata/PictureFixtures.h"
#include "Vault/Packaging/VaultWriteStatistics.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"
#include "support/Secrets.h"

namespace nuvra {
namespace {

const QString kUncheckedLabel = QStringLiteral("Üst Veri Denetlenemedi");

// The greeting of the program `name` of the protocol's `version`.
QByteArray versionGreeting(const char* name, quint32 version) {
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << QByteArray(name) << version;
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
};

TEST_F(WorkerGreetingTest, AChildOfAnotherBuildIsNotAskedAndTheAuditAndThePackSaySoOnce) {
    const QString staged = scratch() + QStringLiteral("/Staged");
    QDir().mkpath(staged);
    test::makePlainPicture(staged + QStringLiteral("/photo.png"));
    metadatatest::PdfSample sample;
    sample.info = {{"/Title", "(Gizli Rapor)"}};
    metadatatest::writePdf(staged + QStringLiteral("/report.pdf"), sample);
    writeFile(staged + QStringLiteral("/notes.txt"), "notlar");

    struct Case {
        const char* name;
        QByteArray greeting;
    };
    const Case cases[] = {
        {"previous-build", QByteArray()},  // the greeting before it carried a version
        {"newer-build", versionGreeting("newer-build", ScrubWorkerProtocol::kVersion + 1)},
        {"older-build", versionGreeting("older-build", ScrubWorkerProtocol::kVersion - 1)},
        // Another program of this build than the one started: a preview child where a reader was meant.
        {"another-program", versionGreeting("nuvra-preview-worker", ScrubWorkerProtocol::kVersion)},
        {"stranger", "hello"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString program = fakeWorker(QString::fromLatin1(c.name), c.greeting);
        ScrubWorkerSettings settings;
        settings.program = program;
        const auto sanitizer = std::make_shared<IsolatedMetadataSanitizer>(std::make_shared<ScrubWorkerPool>(settings),
                                                                           std::make_shared<ScrubWorkerPool>(settings));
        ArchiveBackgroundWorker worker({.name = "greeting", .metadataSanitizer = sanitizer});

        const MetadataAuditReport report =
            worker.run(CancellationToken(), [&] {
                      return worker.auditMetadata({staged}, MetadataProtectionMode::standard);
                  }).result();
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

}  // namespace
}  // namespace nuvra

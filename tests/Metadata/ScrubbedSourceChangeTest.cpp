// A user's file rewritten in place while its scrub reads it (a program still saving it, a download still
// running) is never packed as a copy of two versions: packing stops and names it, whichever scrubber read it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <functional>
#include <thread>

#include "Core/FailedItem.h"
#include "FileService/FileService.h"
#include "Metadata/MetadataSanitizer.h"
#include "Metadata/MetadataTestSupport.h"
#include "Metadata/MovieFixtures.h"
#include "Metadata/OfficeSamples.h"
#include "Metadata/PdfSamples.h"
#include "Metadata/PictureFixtures.h"
#include "Models/ArchiveError.h"

namespace nuvra {
namespace {

using metadatatest::metadataWorkingItems;

// Overwrites 16 bytes of `path` at `offset` and sets its access and modification times back as they were,
// as `touch -d` would: its size and times say nothing of the change, only its status change time does.
void overwriteKeepingTimes(const QString& path, qint64 offset) {
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    ASSERT_EQ(::stat(name.constData(), &before), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(offset));
    ASSERT_EQ(file.write(QByteArray(16, '\x5A')), 16);
    file.close();
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
}

// The real metadata protection; the user's file gets a new head before the scrubber reads it and a new tail
// once it has.
class RewrittenWhileScrubbed final : public MetadataSanitizing {
public:
    std::optional<MetadataAuditEntry> auditEntry(const QString& filePath, const QString& archivePath,
                                                 MetadataProtectionMode mode) const override {
        return m_real.auditEntry(filePath, archivePath, mode);
    }
    bool carriesMetadata(const QString& filePath, MetadataProtectionMode mode) const override {
        return m_real.carriesMetadata(filePath, mode);
    }
    bool sanitizeMetadata(const QString& sourcePath, const QString& destinationPath,
                          MetadataProtectionMode mode) const override {
        const qint64 size = QFileInfo(sourcePath).size();
        overwriteKeepingTimes(sourcePath, size / 8);
        bool cleaned = false;
        try {
            cleaned = m_real.sanitizeMetadata(sourcePath, destinationPath, mode);
        } catch (const ArchiveError&) {
            // The new head may well be what the scrubber could not read.
        }
        // Status change times may be kept at the clock's tick: the tail's rewrite lands on a later one.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        overwriteKeepingTimes(sourcePath, size - size / 8 - 16);
        return cleaned;
    }

private:
    MetadataSanitizer m_real;
};

class ScrubbedSourceChangeTest : public TemporaryBaseFixture {
protected:
    void SetUp() override {
        TemporaryBaseFixture::SetUp();
        m_service.setMetadataSanitizer(std::make_shared<RewrittenWhileScrubbed>());
    }

    FileService m_service;
};

TEST_F(ScrubbedSourceChangeTest, StopsPackingAndNamesTheFileOnEveryScrubRoad) {
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
    } cases[] = {
        {"foto.jpg",
         [this](const QString& path) {
             const QString plain = scratch() + QStringLiteral("/plain.jpg");
             test::makePlainPicture(plain);
             test::writeTags(plain, path, {"-Artist=Dengeli"});
         }},
        {"rapor.pdf",
         [](const QString& path) {
             metadatatest::PdfSample sample;
             sample.info = {{"/Author", "(Dengeli)"}};
             metadatatest::writePdf(path, sample);
         }},
        {"yazi.docx",
         [](const QString& path) {
             metadatatest::writeOfficePackage(path, {QStringLiteral("docx"), {"docProps/core.xml"}});
         }},
        {"tatil.mov",
         [](const QString& path) {
             test::makeMovie(path, {{"artist=Dengeli"}, false, 20, {}});
         }},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [folder, file] = metadatatest::caseFile(scratch(), ++number, c.name);
        c.make(file);
        ASSERT_TRUE(MetadataSanitizer().carriesMetadata(file, MetadataProtectionMode::standard));

        for (const bool aggressive : {false, true}) {
            SCOPED_TRACE(aggressive ? "Maksimum" : "Dengeli");
            ArchivePlanRequest request;
            request.roots = {folder};
            request.stripMetadata = true;
            request.aggressiveMetadataProtection = aggressive;
            try {
                const PreparedArchivePlan plan =
                    m_service.prepareArchivePlan(request, FileService::Volume::main, QStringLiteral("Kasa.nv"));
                for (const QString& copy : plan.temporaryArtifacts) FileService::securelyRemoveItem(copy);
                ADD_FAILURE() << "packed";
            } catch (const ArchiveError& error) {
                EXPECT_EQ(error.code(), ArchiveError::zipWriterInvariantFailed);
                EXPECT_EQ(failedItemPath(error), std::optional<QString>(file)) << "the refusal does not name it";
            }
            EXPECT_TRUE(metadataWorkingItems(rootPath()).isEmpty()) << "a copy was left behind";
        }
    }
}

}  // namespace
}  // namespace nuvra

// A user's file rewritten, resized or removed after planning and before the packer opens it (the audit
// found it clean, so the file itself is what goes in): packing stops and names the file, in both
// protection modes, instead of packing what the audit never saw. Also where the file's status says nothing
// of the change (a network or FUSE file system that keeps its times): the bytes sealed are not those audited.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <chrono>
#include <functional>
#include <thread>

#include "Core/FailedItem.h"
#include "FileService/FileService.h"
#include "Metadata/MetadataSanitizer.h"
#include "Metadata/MetadataTestSupport.h"
#include "Metadata/PictureFixtures.h"
#include "Models/ArchiveError.h"

namespace nuvra {
namespace {

struct stat statusOf(const QString& path) {
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    return status;
}

// Writes `bytes` over `path` at `offset` and sets its access and modification times back, as `touch -d`
// would; again until its status change time has moved on from `planned` (the clock's tick may hold it).
void rewriteKeepingTimes(const QString& path, qint64 offset, const QByteArray& bytes, const struct stat& planned) {
    for (;;) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(offset));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        const timespec times[2] = {planned.st_atim, planned.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        const struct stat now = statusOf(path);
        if (now.st_ctim.tv_sec != planned.st_ctim.tv_sec || now.st_ctim.tv_nsec != planned.st_ctim.tv_nsec) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

class PlannedSourceChangeTest : public TemporaryBaseFixture {
protected:
    void SetUp() override {
        TemporaryBaseFixture::SetUp();
        m_service.setMetadataSanitizer(std::make_shared<MetadataSanitizer>());
    }

    FileService m_service;
};

TEST_F(PlannedSourceChangeTest, AFileChangedOrRemovedAfterPlanningIsRefusedNamingIt) {
    const struct {
        const char* name;
        std::function<void(const QString&, const struct stat&)> change;
        ArchiveError::Code expected;
        // The file system reports the status it had when planned: the plan takes the status after the change.
        bool statusKept = false;
    } cases[] = {
        // The same size and times: only the status change time tells.
        {"rewritten in place, its time set back",
         [](const QString& file, const struct stat& planned) {
             rewriteKeepingTimes(file, planned.st_size / 2, QByteArray(64, '\x5A'), planned);
         },
         ArchiveError::zipWriterInvariantFailed},
        {"rewritten in place, its whole status kept",
         [](const QString& file, const struct stat& planned) {
             rewriteKeepingTimes(file, planned.st_size / 2, QByteArray(64, '\x5A'), planned);
         },
         ArchiveError::zipWriterInvariantFailed, true},
        {"grown",
         [](const QString& file, const struct stat& planned) {
             rewriteKeepingTimes(file, planned.st_size, QByteArray(4096, '\x5A'), planned);
         },
         ArchiveError::zipWriterInvariantFailed},
        {"deleted", [](const QString& file, const struct stat&) { ASSERT_TRUE(QFile::remove(file)); },
         ArchiveError::missingSourceFile},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool aggressive : {false, true}) {
            SCOPED_TRACE(aggressive ? "Maksimum" : "Dengeli");
            const auto [folder, file] = metadatatest::caseFile(scratch(), ++number, "z.jpg");
            test::makePlainPicture(file);
            ASSERT_FALSE(MetadataSanitizer().carriesMetadata(file, MetadataProtectionMode::standard));
            ArchivePlanRequest request;
            request.roots = {folder};
            request.stripMetadata = true;
            request.aggressiveMetadataProtection = aggressive;
            PreparedArchivePlan plan =
                m_service.prepareArchivePlan(request, FileService::Volume::main, QStringLiteral("Kasa.nv"));
            c.change(file, statusOf(file));
            for (PlannedArchiveSource& source : plan.sources) {
                if (c.statusKept && source.sourceURL == file) source.identity = ArchiveFileIdentity::ofFile(file);
            }
            try {
                FileService::writeArchive(plan, QStringLiteral("meta.json"), QStringLiteral("manifest.json"),
                                          std::nullopt, 1 << 20, [](QByteArrayView) {});
                ADD_FAILURE() << "packed";
            } catch (const ArchiveError& error) {
                EXPECT_EQ(error.code(), c.expected);
                EXPECT_EQ(failedItemPath(error), std::optional<QString>(file)) << "the refusal does not name it";
            }
        }
    }
}

// Left alone, the same file goes in.
TEST_F(PlannedSourceChangeTest, AnUntouchedFileIsPacked) {
    const auto [folder, file] = metadatatest::caseFile(scratch(), 1, "z.jpg");
    test::makePlainPicture(file);
    ArchivePlanRequest request;
    request.roots = {folder};
    request.stripMetadata = true;
    const PreparedArchivePlan plan =
        m_service.prepareArchivePlan(request, FileService::Volume::main, QStringLiteral("Kasa.nv"));
    qint64 written = 0;
    EXPECT_NO_THROW(FileService::writeArchive(plan, QStringLiteral("meta.json"), QStringLiteral("manifest.json"),
                                              std::nullopt, 1 << 20,
                                              [&](QByteArrayView piece) { written += piece.size(); }));
    EXPECT_GT(written, QFile(file).size());
}

}  // namespace
}  // namespace nuvra

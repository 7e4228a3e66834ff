// Only nuvra-movie-worker reads movies: the child that reads pictures and documents links no movie code, and a
// movie that reaches it is a file it cannot read, never one it passes.

#include <gtest/gtest.h>

#include <memory>

#include "Metadata/Isolation/IsolatedMetadataSanitizer.h"
#include "Metadata/Isolation/ReadingChildProgram.h"
#include "Metadata/MetadataSanitizer.h"
#include "Metadata/MetadataTestSupport.h"
#include "Metadata/MovieFixtures.h"
#include "Models/ArchiveError.h"
#include "support/ArchiveErrors.h"

namespace nuvra {
namespace {

class MovieReadingTest : public TemporaryBaseFixture {
protected:
    static std::shared_ptr<ReadingChildPool> poolOf(const QString& program) {
        ReadingChildSettings settings;
        settings.program = program;
        return std::make_shared<ReadingChildPool>(settings);
    }
};

TEST_F(MovieReadingTest, APictureChildAnswersAMovieAsUnreadableAndTheMovieChildReadsIt) {
    const QString withFields = scratch() + QStringLiteral("/holiday.mp4");
    test::makeMovie(withFields, {.metadata = {QStringLiteral("title=Holiday")}});
    // A movie with nothing to find (not even ffmpeg's own name): a child that passed what it cannot read
    // would call it clean.
    const QString plain = scratch() + QStringLiteral("/plain.mov");
    test::makeMovie(plain, {.outputArguments = {QStringLiteral("-fflags"), QStringLiteral("+bitexact")}});
    const auto pictures = poolOf(ReadingChildProgram::path());
    // Both kinds sent to the picture child, as a pool given the wrong program would send them.
    const IsolatedMetadataSanitizer misrouted(pictures, pictures);
    const IsolatedMetadataSanitizer routed(poolOf(ReadingChildProgram::path()),
                                           poolOf(ReadingChildProgram::moviePath()));
    const MetadataSanitizer inProcess;
    const std::vector<QString> notChecked{QStringLiteral("Üst Veri Denetlenemedi")};
    const QString copy = rootPath() + QStringLiteral("/copy.mp4");

    for (const QString& movie : {withFields, plain}) {
        for (const auto mode : {MetadataProtectionMode::standard, MetadataProtectionMode::aggressive}) {
            SCOPED_TRACE(movie.toStdString() + " mode " + std::to_string(int(mode)));
            const auto unread = misrouted.auditEntry(movie, QStringLiteral("a/b"), mode);
            ASSERT_TRUE(unread.has_value());
            EXPECT_EQ(unread->detectedTags, notChecked);
            EXPECT_EQ(testsupport::archiveErrorOf([&] { misrouted.sanitizeMetadata(movie, copy, mode); }),
                      ArchiveError::metadataSanitizationFailed);
            EXPECT_FALSE(exists(copy));

            const auto read = routed.auditEntry(movie, QStringLiteral("a/b"), mode);
            EXPECT_EQ(read, inProcess.auditEntry(movie, QStringLiteral("a/b"), mode));
            EXPECT_FALSE(read && read->detectedTags == notChecked);
        }
    }
}

}  // namespace
}  // namespace nuvra

// What scrubbing leaves behind when it does not or cannot scrub: other file types, unusable movies,
// a destination that is already taken, and cancellation.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>

#include "Core/CancellationToken.h"
#include "Core/SystemError.h"
#include "Metadata/MovieFixtures.h"
#include "Metadata/MovieScrubber.h"
#include "Metadata/VideoMetadata.h"
#include "Models/ArchiveError.h"
#include "support/ArchiveErrors.h"
#include "support/TestFiles.h"

namespace nuvra {
namespace {

using testsupport::archiveErrorOf;
using test::makeMovie;
using test::MovieRecipe;

const QStringList kEverything{"title=Holiday", "comment=secret comment", "location=+48.8577+002.2950/"};

// Hidden entries are listed too, so a leftover working file with a dot name would show. Sorting by
// name lets the result be compared with a fixed list.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

using testsupport::readFile;
using testsupport::writeFile;

TEST(MovieScrubFailure, OtherFileTypesAreLeftAloneAndNothingIsWritten) {
    QTemporaryDir dir;
    for (const char* name : {"a.m4a", "a.mkv", "a.avi"}) {
        SCOPED_TRACE(name);
        MovieRecipe recipe{kEverything, false, 10, {}};
        // ffmpeg's -vn keeps video out of the output, so the .m4a file holds none.
        if (QByteArray(name).endsWith("m4a")) recipe.outputArguments = {"-vn"};
        makeMovie(dir.filePath(name), recipe);
        // False means the type is not handled, which is different from the exception an unusable
        // movie raises.
        EXPECT_FALSE(sanitizeVideoBlocking(dir.filePath(name), dir.filePath("clean.mp4")));
    }
    EXPECT_EQ(entriesOf(dir.path()), QStringList({"a.avi", "a.m4a", "a.mkv"}));
}

TEST(MovieScrubFailure, AnUnusableMovieFailsAndLeavesNothing) {
    QTemporaryDir dir;
    const QString other = dir.filePath("other.mp4");
    // The playlist and the concat script below point at this good movie, so their refusal cannot
    // be put down to a missing target.
    makeMovie(other, {kEverything, true, 10, {}});
    const QByteArray movie = readFile(other);

    const struct {
        const char* name;
        QByteArray content;
    } unusable[] = {
        {"cut.mp4", movie.first(movie.size() / 2)},
        {"empty.mov", {}},
        {"noise.m4v", QByteArray(64 * 1024, '\x5a')},
        {"playlist.mp4", "#EXTM3U\n#EXT-X-VERSION:3\n#EXTINF:1,\n" + QFile::encodeName(other) + "\n#EXT-X-ENDLIST\n"},
        {"concat.mp4", "ffconcat version 1.0\nfile '" + QFile::encodeName(other) + "'\n"},
    };
    // The files are in place before the listing is taken. The loop then compares with that one
    // listing, so a leftover of one case would also fail those after it.
    for (const auto& c : unusable) writeFile(dir.filePath(c.name), c.content);
    QDir(dir.path()).mkdir("folder.mp4");
    const QStringList before = entriesOf(dir.path());

    // folder.mp4 is a directory with a movie's name, and missing.mp4 is never made. Both must fail
    // with the same error as bad content.
    for (const char* name :
         {"cut.mp4", "empty.mov", "noise.m4v", "playlist.mp4", "concat.mp4", "folder.mp4", "missing.mp4"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(archiveErrorOf([&] { sanitizeVideoBlocking(dir.filePath(name), dir.filePath("clean.mp4")); }),
                  ArchiveError::metadataSanitizationFailed);
        EXPECT_EQ(entriesOf(dir.path()), before);
    }
}

TEST(MovieScrubFailure, AFileAlreadyAtTheDestinationIsReplacedByTheCopy) {
    QTemporaryDir dir;
    const QString source = dir.filePath("in.mp4");
    makeMovie(source, {kEverything, true, 10, {}});
    const QString destination = dir.filePath("clean.mp4");
    writeFile(destination, "stale");

    ASSERT_TRUE(sanitizeVideoBlocking(source, destination));
    // No working file stays beside the two movies.
    EXPECT_EQ(entriesOf(dir.path()), QStringList({"clean.mp4", "in.mp4"}));
    EXPECT_EQ(test::probeMovie(destination).streams.size(), 2);
    EXPECT_TRUE(videoMetadataTags(destination).isEmpty());
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(destination).constData(), &status), 0);
    // The mask drops the file-type bits and keeps the permission bits. Exactly 0600 means the copy
    // is the owner's alone, whatever mode the stale file had.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

TEST(MovieScrubFailure, AFailedWriteIsTheSystemsErrorAndLeavesNothing) {
    QTemporaryDir dir;
    const QString source = dir.filePath("in.mp4");
    makeMovie(source, {kEverything, true, 50, {}});
    // A file-size limit below the copy's size makes the write fail as a full disk would, with EFBIG.
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write return EFBIG instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Copying the old limits keeps the hard limit as it was, so the soft one can be raised again
    // afterwards without privileges.
    rlimit small = previous;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    try {
        sanitizeVideoBlocking(source, dir.filePath("clean.mp4"));
        // This records the failure without leaving the test, so the limit and the signal handler
        // are still put back below.
        ADD_FAILURE() << "the write did not fail";
    } catch (const SystemError& error) {
        EXPECT_EQ(error.domain(), "POSIX");
        EXPECT_EQ(error.code(), EFBIG);
    }
    ::setrlimit(RLIMIT_FSIZE, &previous);
    // Limit and handler belong to the whole process, so later tests would inherit them.
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(entriesOf(dir.path()), QStringList({"in.mp4"}));
}

TEST(MovieScrubFailure, ACancelledJobScrubsNothing) {
    QTemporaryDir dir;
    const QString source = dir.filePath("in.mov");
    makeMovie(source, {kEverything, false, 10, {}});
    CancellationToken token;
    token.cancel();
    // sanitizeVideoBlocking takes no token, so the cancelled one has to reach it through this
    // scope, which must live until the call is over.
    const CancellationScope scope(token);
    EXPECT_THROW(sanitizeVideoBlocking(source, dir.filePath("clean.mov")), TaskCancelled);
    EXPECT_EQ(entriesOf(dir.path()), QStringList({"in.mov"}));
}

TEST(MovieScrubFailure, CancellingStopsTheCopyAtTheNextPacketAndRemovesIt) {
    QTemporaryDir dir;
    const QString source = dir.filePath("in.mp4");
    makeMovie(source, {kEverything, true, 200, {}});
    CancellationToken token;
    quint64 packetsSeen = 0;
    const MovieScrubber scrubber(token, [&](quint64 written) {
        packetsSeen = written;
        // Cancelling from inside the progress callback fixes the moment: five packets are written
        // and the copy has begun.
        if (written == 5) token.cancel();
    });
    EXPECT_THROW(scrubber.scrub(source, dir.filePath("clean.mp4")), TaskCancelled);
    // The callback stores each count it gets, so a sixth packet would have left 6 here.
    EXPECT_EQ(packetsSeen, 5u);
    EXPECT_EQ(entriesOf(dir.path()), QStringList({"in.mp4"}));
}

}  // namespace
}  // namespace nuvra

// A playlist or a concatenation script named like a movie must not lead the movie code to any other
// file. This test program runs itself under strace with only the probe below enabled, and reads from
// the trace every file that detection and scrubbing opened.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "Metadata/MovieFixtures.h"
#include "Metadata/VideoMetadata.h"
#include "Models/ArchiveError.h"
#include "support/ArchiveErrors.h"

namespace nuvra {
namespace {

constexpr const char* kProbeVariable = "NUVRA_MOVIE_PROBE";
constexpr const char* kBeginMarker = "/nonexistent/nuvra-movie-probe-begin";
constexpr const char* kEndMarker = "/nonexistent/nuvra-movie-probe-end";

// A failed open that shows in the trace where the movie work starts and ends.
void mark(const char* marker) { ::open(marker, O_RDONLY | O_CLOEXEC); }

TEST(MovieIsolationProbe, DetectsAndScrubsTheNamedFileOnly) {
    const QString path = qEnvironmentVariable(kProbeVariable);
    if (path.isEmpty()) GTEST_SKIP() << "run by MovieIsolation under strace";
    mark(kBeginMarker);
    const QStringList labels = videoMetadataTags(path);
    const auto error = testsupport::archiveErrorOf([&] { sanitizeVideoBlocking(path, path + ".clean.mp4"); });
    mark(kEndMarker);
    EXPECT_TRUE(labels.isEmpty());
    EXPECT_EQ(error, ArchiveError::metadataSanitizationFailed);
}

// Every path that an open, openat or creat named between the markers.
QStringList openedBetweenMarkers(const QByteArray& trace) {
    static const QRegularExpression call(R"re(\b(?:open|creat|openat2?)\((?:[^,"]+, )?"([^"]*)")re");
    QStringList opened;
    bool inside = false;
    for (const QByteArray& line : trace.split('\n')) {
        const QRegularExpressionMatch match = call.match(QString::fromUtf8(line));
        if (!match.hasMatch()) continue;
        const QString path = match.captured(1);
        if (path == kBeginMarker)
            inside = true;
        else if (path == kEndMarker)
            inside = false;
        else if (inside)
            opened.append(path);
    }
    return opened;
}

struct Disguised {
    const char* name;
    QByteArray content;
};

// Files named like movies that point at `target`: an HLS playlist, an ffconcat script and a subfile URL.
std::vector<Disguised> disguisedPointersTo(const QByteArray& target) {
    return {
        {"playlist.mp4", "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + target +
                             "\n#EXTINF:1,\nfile:" + target + "\n#EXT-X-ENDLIST\n"},
        {"concat.mp4", "ffconcat version 1.0\nfile '" + target + "'\nfile 'file:" + target + "'\n"},
        {"subfile.mov", "subfile,,start,0,end,0,,:" + target + "\n"},
    };
}

QString writeDisguised(const QTemporaryDir& dir, const Disguised& disguised) {
    const QString path = dir.filePath(disguised.name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(disguised.content);
    return path;
}

// Runs `program` under strace, recording every open into `tracePath`; `variables` go into its environment.
void runTraced(QProcess& process, const QString& tracePath, const QString& program, const QStringList& arguments,
               const QList<std::pair<QString, QString>>& variables = {}) {
    const QString strace = QStandardPaths::findExecutable("strace");
    ASSERT_FALSE(strace.isEmpty()) << "strace is part of the test set-up";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables) environment.insert(name, value);
    // LeakSanitizer cannot run under a tracer.
    environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
    // The test program runs itself again for one probe: not as one shard of the run it was started in.
    environment.remove("GTEST_SHARD_INDEX");
    environment.remove("GTEST_TOTAL_SHARDS");
    process.setProcessEnvironment(environment);
    process.start(strace, QStringList{"-f", "-qq", "-e", "trace=open,openat,openat2,creat", "-o", tracePath, program} +
                              arguments);
    ASSERT_TRUE(process.waitForFinished(300'000));
}

QByteArray readTrace(const QString& tracePath) {
    QFile traceFile(tracePath);
    EXPECT_TRUE(traceFile.open(QIODevice::ReadOnly));
    return traceFile.readAll();
}

TEST(MovieIsolation, APlaylistOrConcatScriptNamedMp4OpensNoOtherFile) {
    QTemporaryDir dir;
    const QString other = dir.filePath("other.mp4");
    test::makeMovie(other, {{"title=Holiday"}, false, 10, {}});
    const QByteArray target = QFile::encodeName(other);

    for (const Disguised& c : disguisedPointersTo(target)) {
        SCOPED_TRACE(c.name);
        const QString path = writeDisguised(dir, c);
        const QString tracePath = dir.filePath(QStringLiteral("%1.trace").arg(c.name));
        QProcess probe;
        runTraced(probe, tracePath, QCoreApplication::applicationFilePath(),
                  {"--gtest_filter=MovieIsolationProbe.DetectsAndScrubsTheNamedFileOnly"}, {{kProbeVariable, path}});
        EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardOutput().toStdString();

        const QByteArray trace = readTrace(tracePath);
        ASSERT_TRUE(trace.contains(kBeginMarker) && trace.contains(kEndMarker)) << "the probe did not run";
        const QStringList opened = openedBetweenMarkers(trace);
        EXPECT_TRUE(opened.contains(path));
        for (const QString& each : opened) EXPECT_EQ(each, path);
        EXPECT_FALSE(trace.contains(target)) << "the movie named inside was opened";
        EXPECT_FALSE(QFile::exists(path + ".clean.mp4"));
    }
}

// The same through the tool a user runs: the audit opens nothing the file names, and reports the file as one
// it could not check (it is no movie it can read), never as clean.
TEST(MovieIsolation, TheAuditToolOpensNoFileThatADisguisedMovieNames) {
    const QString bench = QCoreApplication::applicationDirPath() + "/../bench/nuvra-bench/nuvra-bench";
    if (!QFileInfo(bench).isExecutable()) GTEST_SKIP() << "nuvra-bench is not built";
    QTemporaryDir dir;
    const QString other = dir.filePath("other.mp4");
    test::makeMovie(other, {{"title=Holiday"}, false, 10, {}});

    for (const Disguised& c : disguisedPointersTo(QFile::encodeName(other))) {
        SCOPED_TRACE(c.name);
        const QString path = writeDisguised(dir, c);
        const QString tracePath = dir.filePath(QStringLiteral("%1.audit.trace").arg(c.name));
        QProcess audit;
        runTraced(audit, tracePath, bench, {"audit", "--metadata-protection", "Dengeli", path});
        const QByteArray output = audit.readAllStandardOutput();
        EXPECT_EQ(audit.exitCode(), 0) << output.toStdString() << audit.readAllStandardError().toStdString();
        const QJsonObject report = QJsonDocument::fromJson(output).object().value("report").toObject();
        EXPECT_EQ(report.value("scannedFileCount").toInt(), 1);
        const QJsonArray entries = report.value("entries").toArray();
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0].toObject().value("detectedTags").toArray(),
                  QJsonArray{QStringLiteral("Üst Veri Denetlenemedi")});

        const QByteArray trace = readTrace(tracePath);
        EXPECT_TRUE(trace.contains(QFile::encodeName(path))) << "the audit did not read the file";
        EXPECT_FALSE(trace.contains(QFile::encodeName(other))) << "the movie named inside was opened";
    }
}

}  // namespace
}  // namespace nuvra

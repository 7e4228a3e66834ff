// Ending and sending to the children never holds up the thread that asks: ending them returns before they are
// reaped (the window's thread calls it), a child that stops reading holds a request up only until its deadline
// or its cancel, and a child that dies while it waits for a request is reaped at once, not at the end.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <future>
#include <optional>
#include <thread>
#include <vector>

#include "Metadata/Isolation/ReadingChildPool.h"
#include "Metadata/Isolation/ReadingChildProcess.h"
#include "Metadata/MetadataTestSupport.h"
#include "support/Eventually.h"

namespace nuvra {
namespace {

// pid (comm) state ppid ...: the name may hold spaces, so the fields are counted after its ')'.
struct ProcessState {
    QByteArray name;
    char state = 0;
    pid_t parent = 0;
};

std::optional<ProcessState> processState(const QString& pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray line = stat.readAll();
    const qsizetype open = line.indexOf('(');
    const qsizetype close = line.lastIndexOf(')');
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (open < 0 || close < open || fields.size() < 2 || fields[0].isEmpty()) return std::nullopt;
    return ProcessState{line.mid(open + 1, close - open - 1), fields[0][0], pid_t(fields[1].toInt())};
}

// Gone for good: reaped, no zombie left.
bool isReaped(pid_t pid) { return !processState(QString::number(pid)); }

// This process's children, those that are zombies among them when `zombiesOnly`; of one program when `named`
// (the kernel keeps the first 15 bytes of its name).
std::vector<pid_t> childrenOfThisProcess(bool zombiesOnly, const QByteArray& named = {}) {
    std::vector<pid_t> children;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const std::optional<ProcessState> state = processState(pid);
        if (state && state->parent == ::getpid() && (!zombiesOnly || state->state == 'Z') &&
            (named.isEmpty() || named.startsWith(state->name)))
            children.push_back(pid_t(pid.toInt()));
    }
    return children;
}

class ScrubWorkerEndingTest : public TemporaryBaseFixture {
protected:
    static ReadingChildSettings faultySettings() {
        ReadingChildSettings settings;
        settings.program = QStringLiteral(NUVRA_FAULTY_WORKER);
        settings.childCount = 1;
        return settings;
    }
    // A worker that ignores SIGTERM and stays once its input ends: reaping it takes two whole graces, long
    // enough that a call that waited for it is told from one that did not.
    ReadingChildSettings stubbornSettings() const {
        const QString folder = scratch() + QStringLiteral("/stubborn");
        EXPECT_TRUE(QDir().mkpath(folder));
        // Named as the worker greets: the pool asks nothing of a child that greets as another program.
        const QString program = folder + QStringLiteral("/nuvra_faulty_worker");
        writeFile(program, "#!/bin/sh\nexec '" + QByteArray(NUVRA_FAULTY_WORKER) + "' --stubborn\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ReadingChildSettings settings = faultySettings();
        settings.program = program;
        settings.limits.killGrace = std::chrono::seconds(30);
        return settings;
    }
    ChildRequest requestAbout(const char* name) const {
        const QString file = scratch() + u'/' + QLatin1String(name);
        writeFile(file, "%PDF-1.4\n");
        ChildRequest request;
        request.kind = ChildRequestKind::carriesMetadata;
        request.filePath = file;
        return request;
    }
    // A stubborn child whose input ended: one being ended.
    bool aChildLingers() const {
        for (const QString& folder :
             QDir(rootPath()).entryList({QString(ReadingChildProcess::kWorkFolderPrefix) + u'*'}, QDir::Dirs))
            if (QFileInfo::exists(rootPath() + u'/' + folder + QStringLiteral("/lingering"))) return true;
        return false;
    }
    // Lets the pool's reaper end them now rather than after their graces.
    static void killAndAwaitReaping(const std::vector<pid_t>& children) {
        for (const pid_t child : children) ::kill(child, SIGKILL);
        for (const pid_t child : children) EXPECT_TRUE(test::eventually([child] { return isReaped(child); })) << child;
    }
};

// The window's thread ends the gallery's child as the gallery closes: the call hands the child to the pool's
// reaper and returns, however long the child takes to go.
TEST_F(ScrubWorkerEndingTest, EndingTheChildrenReturnsBeforeTheyAreReaped) {
    ReadingChildPool pool(stubbornSettings());
    ASSERT_EQ(pool.exchange(requestAbout("report.pdf"), 0).ending, ReadingChildProcess::Ending::answered);
    ASSERT_EQ(pool.idleProcessIds().size(), 1u);
    const pid_t child = pool.idleProcessIds().front();

    pool.endChildren();
    EXPECT_FALSE(isReaped(child)) << "the ending waited for the child";
    EXPECT_TRUE(pool.idleProcessIds().empty());
    killAndAwaitReaping({child});
}

// A start ahead while the one before it still ends a child it started for nothing (the gallery closed during
// its start) returns at once: that thread is joined elsewhere.
TEST_F(ScrubWorkerEndingTest, StartingAheadDoesNotWaitForTheStartBefore) {
    ReadingChildPool pool(stubbornSettings());
    pool.startAhead();
    pool.endChildren();
    ASSERT_TRUE(test::eventually([this] { return aChildLingers(); }));
    const std::vector<pid_t> ending = childrenOfThisProcess(false, "nuvra_faulty_worker");
    ASSERT_FALSE(ending.empty());

    pool.startAhead();
    for (const pid_t child : ending) EXPECT_FALSE(isReaped(child)) << "the start ahead waited for " << child;
    ASSERT_TRUE(test::eventually([&] { return pool.idleProcessIds().size() == 1; }));
    std::vector<pid_t> all = ending;
    all.push_back(pool.idleProcessIds().front());
    killAndAwaitReaping(all);
}

// A child that dies while it waits for a request (a crash of its own, or a kill from outside) leaves no zombie.
TEST_F(ScrubWorkerEndingTest, AChildThatDiesWhileIdleIsReaped) {
    for (const int signal : {SIGABRT, SIGKILL}) {
        SCOPED_TRACE(signal);
        ReadingChildPool pool(faultySettings());
        ASSERT_EQ(pool.exchange(requestAbout("report.pdf"), 0).ending, ReadingChildProcess::Ending::answered);
        ASSERT_EQ(pool.idleProcessIds().size(), 1u);
        const pid_t child = pool.idleProcessIds().front();

        ASSERT_EQ(::kill(child, signal), 0);
        EXPECT_TRUE(test::eventually([child] { return isReaped(child); })) << "a zombie stays";
        EXPECT_TRUE(childrenOfThisProcess(true).empty());
        EXPECT_TRUE(pool.idleProcessIds().empty());
        // The next request gets a new child.
        EXPECT_EQ(pool.exchange(requestAbout("report.pdf"), 0).ending, ReadingChildProcess::Ending::answered);
    }
}

// A child that stops reading while a gallery's request of many megabytes goes to it: the send ends at the
// request's deadline, or at its cancel, and the child is stopped.
TEST_F(ScrubWorkerEndingTest, ASendToAChildThatStopsReadingEnds) {
    enum class End { deadline, cancel };
    for (const End end : {End::deadline, End::cancel}) {
        SCOPED_TRACE(end == End::deadline ? "deadline" : "cancel");
        ReadingChildSettings settings = faultySettings();
        settings.limits.wallClockFloor = end == End::deadline ? std::chrono::milliseconds(700) : std::chrono::hours(1);
        settings.limits.wallClockPerMebibyte = std::chrono::milliseconds(0);
        ReadingChildPool pool(settings);
        ASSERT_EQ(pool.exchange(requestAbout("deaf.pdf"), 0).ending, ReadingChildProcess::Ending::answered);
        ASSERT_EQ(pool.idleProcessIds().size(), 1u);
        const pid_t child = pool.idleProcessIds().front();

        ChildRequest large;
        large.kind = ChildRequestKind::decodePicture;
        large.content = QByteArray(qsizetype(ReadingChildProtocol::kMaxContentBytes), 'x');
        large.extension = QStringLiteral("png");
        CancellationToken token;
        std::promise<std::optional<ReadingChildProcess::Ending>> ended;
        std::thread asking([&] {
            const CancellationScope scope(token);
            try {
                ended.set_value(pool.exchange(large, large.content.size()).ending);
            } catch (const TaskCancelled&) {
                ended.set_value(std::nullopt);
            }
        });
        if (end == End::cancel) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            token.cancel();
        }
        std::future<std::optional<ReadingChildProcess::Ending>> result = ended.get_future();
        const bool returned = result.wait_for(std::chrono::minutes(2)) == std::future_status::ready;
        EXPECT_TRUE(returned) << "the send waits on the child for good";
        if (!returned) ::kill(child, SIGKILL);
        asking.join();
        const std::optional<ReadingChildProcess::Ending> ending = result.get();
        if (end == End::deadline)
            EXPECT_EQ(ending, ReadingChildProcess::Ending::timedOut);
        else
            EXPECT_EQ(ending, std::nullopt) << "not cancelled";
        EXPECT_TRUE(test::eventually([child] { return isReaped(child); }));
    }
}

}  // namespace
}  // namespace nuvra

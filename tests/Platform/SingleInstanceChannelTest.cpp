/*
 * Checks how a second launch hands its files to the instance already running. The process tests
 * start a probe program several times on one private runtime folder and follow its printed lines;
 * others use the channel, the folder check and the message format directly. The first launch on a
 * folder listens and receives its own files as well; later ones forward theirs and end. The folder
 * has to belong to the user alone, otherwise no channel is opened.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "Platform/PrivateRuntimeFolder.h"
#include "Platform/SingleInstanceChannel.h"
#include "Platform/StagedFilesMessage.h"

using namespace nuvra;

namespace {

// An upper bound for each single wait, not an expected time; a passing run goes on as soon as the
// event arrives.
constexpr int kChannelWaitMs = 15000;

class SingleInstanceChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_runtime.isValid());
        ::chmod(QFile::encodeName(m_runtime.path()).constData(), 0700);
        // The base folder was set to 0700 first, because ensure refuses a base that others can
        // enter. The folder it returns is where all launches of a test meet.
        const auto folder = PrivateRuntimeFolder::ensure(QStringLiteral("nuvra"), m_runtime.path());
        ASSERT_TRUE(folder);
        m_folder = *folder;
    }

    // A launch of its own, in `workingFolder`, with `files` on its command line.
    std::unique_ptr<QProcess> launch(const QStringList& files, const QString& workingFolder = QString()) {
        auto process = std::make_unique<QProcess>();
        process->setWorkingDirectory(workingFolder.isEmpty() ? m_runtime.path() : workingFolder);
        // The probe takes the shared folder as its first argument and the files after it.
        process->start(QStringLiteral(NUVRA_STAGE_PROBE), QStringList{m_folder} + files);
        EXPECT_TRUE(process->waitForStarted(kChannelWaitMs));
        return process;
    }

    // Waits for a whole line, since output can arrive in pieces. A timeout or a process that ended
    // without more output gives an empty string, which fails the caller's comparison.
    static QString nextLine(QProcess& process) {
        while (!process.canReadLine())
            if (!process.waitForReadyRead(kChannelWaitMs)) return {};
        return QString::fromUtf8(process.readLine()).trimmed();
    }

    QTemporaryDir m_runtime;
    QString m_folder;
};

TEST_F(SingleInstanceChannelTest, ASecondLaunchHandsItsFilesToTheRunningInstanceAndEnds) {
    auto instance = launch({QStringLiteral("/ev/ilk.txt")});
    // Fatal, and awaited before the next launch, so that two processes do not compete for the role
    // of instance.
    ASSERT_EQ(nextLine(*instance), QStringLiteral("instance"));
    EXPECT_EQ(nextLine(*instance), QStringLiteral("received /ev/ilk.txt"));

    // A relative name is made absolute where the second launch runs.
    QTemporaryDir elsewhere;
    auto second = launch({QStringLiteral("/ev/kasa ç.nv"), QStringLiteral("göreli.txt")}, elsewhere.path());
    ASSERT_TRUE(second->waitForFinished(kChannelWaitMs));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    // Output already received stays readable after the process has ended.
    EXPECT_EQ(nextLine(*second), QStringLiteral("forwarded"));
    // Paths arrive separated by tabs, in the order given.
    EXPECT_EQ(nextLine(*instance), QStringLiteral("received /ev/kasa ç.nv\t") +
                                       QDir(elsewhere.path()).filePath(QStringLiteral("göreli.txt")));

    // "--stage" says so to the running instance: a vault handed over then is staged, not unlocked.
    auto staging = launch({QStringLiteral("--stage"), QStringLiteral("/ev/kasa ç.nv"), QStringLiteral("/ev/a.png")});
    ASSERT_TRUE(staging->waitForFinished(kChannelWaitMs));
    EXPECT_EQ(staging->exitCode(), 0);
    EXPECT_EQ(nextLine(*instance), QStringLiteral("received to stage /ev/kasa ç.nv\t/ev/a.png"));

    // Without files the running instance is only asked for its window.
    auto third = launch({});
    ASSERT_TRUE(third->waitForFinished(kChannelWaitMs));
    EXPECT_EQ(third->exitCode(), 0);
    EXPECT_EQ(nextLine(*instance), QStringLiteral("received"));

    // Closed input is the only signal the running probe gets; it is then expected to end by
    // itself.
    instance->closeWriteChannel();
    EXPECT_TRUE(instance->waitForFinished(kChannelWaitMs));
}

TEST_F(SingleInstanceChannelTest, ASocketLeftByAnEndedInstanceDoesNotStopTheNextOne) {
    // Bound but never listening: what a crashed instance leaves behind.
    const QByteArray socketPath = QFile::encodeName(QDir(m_folder).filePath(QStringLiteral("instance")));
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(stale, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.constData(), socketPath.size());
    // bind creates the socket file, and closing the descriptor does not remove it. The path stays,
    // with nobody behind it to accept a connection.
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(stale);

    SingleInstanceChannel channel(m_folder);
    // The spy is attached before the call, so no signal can be missed.
    QSignalSpy received(&channel, &SingleInstanceChannel::filesReceived);
    EXPECT_EQ(channel.forwardOrListen({QStringLiteral("/ev/a.txt")}, HandOver::stage),
              SingleInstanceChannel::Outcome::listening);
    // wait only sees signals emitted after it starts, so the channel's own files have to come
    // through the event loop, not from inside forwardOrListen.
    ASSERT_TRUE(received.wait(kChannelWaitMs));
    EXPECT_EQ(received.first().first().toStringList(), QStringList{QStringLiteral("/ev/a.txt")});
    // The instance's own launch asked to stage, and its own files say so too.
    EXPECT_EQ(received.first().at(1).value<HandOver>(), HandOver::stage);
}

TEST_F(SingleInstanceChannelTest, RefusesAFolderThatIsALinkOrOpenToOthers) {
    const QString real = QDir(m_runtime.path()).filePath(QStringLiteral("gercek"));
    // The link's target is itself private, so the link is the only reason for a refusal.
    ASSERT_EQ(::mkdir(QFile::encodeName(real).constData(), 0700), 0);
    ASSERT_TRUE(QFile::link(real, QDir(m_runtime.path()).filePath(QStringLiteral("bag"))));
    EXPECT_FALSE(PrivateRuntimeFolder::ensure(QStringLiteral("bag"), m_runtime.path()));

    const QString open = QDir(m_runtime.path()).filePath(QStringLiteral("acik"));
    // mkdir's mode is cut by the umask, so chmod sets the open mode exactly.
    ASSERT_EQ(::mkdir(QFile::encodeName(open).constData(), 0700), 0);
    ::chmod(QFile::encodeName(open).constData(), 0755);
    EXPECT_FALSE(PrivateRuntimeFolder::ensure(QStringLiteral("acik"), m_runtime.path()));

    // A runtime folder that others can enter, or a link to one, is no base either.
    QTemporaryDir shared;
    ::chmod(QFile::encodeName(shared.path()).constData(), 0777);
    EXPECT_FALSE(PrivateRuntimeFolder::ensure(QStringLiteral("nuvra"), shared.path()));
    EXPECT_FALSE(
        PrivateRuntimeFolder::ensure(QStringLiteral("nuvra"), QDir(m_runtime.path()).filePath(QStringLiteral("bag"))));
    // A name that climbs out of the base is refused as well.
    EXPECT_FALSE(PrivateRuntimeFolder::ensure(QStringLiteral("../nuvra"), m_runtime.path()));

    // With no usable folder a launch runs on alone.
    SingleInstanceChannel alone{QString()};
    EXPECT_EQ(alone.forwardOrListen({}), SingleInstanceChannel::Outcome::unavailable);
}

TEST(StagedFilesMessageTest, DecodesOnlyWholeWellFormedMessages) {
    // The encoder does not check its paths, so it can build the malformed messages that the
    // decoder has to refuse.
    const auto encode = [](const QStringList& paths) { return StagedFilesMessage::encode(paths, HandOver::open); };
    const QByteArray valid = encode({QStringLiteral("/ev/ç.txt"), QStringLiteral("/a")});
    QByteArray relative = encode({QStringLiteral("ev/x")});
    QByteArray withNul = encode({QStringLiteral("/ev/x")});
    // Turns the second slash of "/ev/x" into a NUL. The length still fits and the path still
    // starts with a slash.
    withNul[withNul.size() - 2] = '\0';
    QByteArray tooMany = encode({});
    // The count starts at index 6, after four magic bytes, the version and the hand-over byte,
    // with its highest byte first. 0xff there claims over four billion paths.
    tooMany[6] = char(0xff);
    QByteArray tooLong = encode({QStringLiteral("/a")});
    // Index 12 lies in the first path's four length bytes, 10 to 13, so a length of 2 becomes
    // 0x7F02, or 32514.
    tooLong[12] = char(0x7f);
    QByteArray badUtf8 = encode({QStringLiteral("/ab")});
    // The byte 0xff never occurs in UTF-8.
    badUtf8[badUtf8.size() - 1] = char(0xff);
    QByteArray unknownHandOver = valid;
    unknownHandOver[5] = 'X';
    struct Row {
        const char* name;
        QByteArray bytes;
        StagedFilesMessage::Status status;
    };
    // Incomplete means that more bytes could still make the message whole, invalid that none
    // could. An excessive count or length is therefore invalid at once, not a reason to wait for
    // more. Literals with zeros inside are given their length, as they would otherwise end at the
    // first zero.
    const Row rows[] = {
        {"whole", valid, StagedFilesMessage::Status::complete},
        {"no files", encode({}), StagedFilesMessage::Status::complete},
        {"first version", QByteArray("NVST\x01\0\0\0\x01\0\0\0\x02/a", 15), StagedFilesMessage::Status::complete},
        {"half", valid.left(valid.size() - 3), StagedFilesMessage::Status::incomplete},
        {"header only", valid.left(3), StagedFilesMessage::Status::incomplete},
        {"foreign", QByteArray("GET / HTTP/1.1\r\n"), StagedFilesMessage::Status::invalid},
        {"other version", QByteArray("NVST\x03", 5), StagedFilesMessage::Status::invalid},
        {"unknown hand-over", unknownHandOver, StagedFilesMessage::Status::invalid},
        {"relative path", relative, StagedFilesMessage::Status::invalid},
        {"NUL in a path", withNul, StagedFilesMessage::Status::invalid},
        {"count past the bound", tooMany, StagedFilesMessage::Status::invalid},
        {"length past the bound", tooLong, StagedFilesMessage::Status::invalid},
        {"not UTF-8", badUtf8, StagedFilesMessage::Status::invalid},
        {"bytes after the end", valid + "x", StagedFilesMessage::Status::invalid},
        {"past the size bound", valid + QByteArray(StagedFilesMessage::maximumSize(), 'x'),
         StagedFilesMessage::Status::invalid},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto decoded = StagedFilesMessage::decode(row.bytes);
        EXPECT_EQ(decoded.status, row.status);
        if (row.status != StagedFilesMessage::Status::complete) {
            // The "half" row already holds its first path in full, yet nothing of an unfinished
            // message may be handed out.
            EXPECT_TRUE(decoded.paths.isEmpty());
        }
    }
    EXPECT_EQ(StagedFilesMessage::decode(valid).paths,
              (QStringList{QStringLiteral("/ev/ç.txt"), QStringLiteral("/a")}));

    // What the launch asks of its files travels with them; the first version's launches asked to open.
    for (const HandOver handOver : {HandOver::open, HandOver::stage})
        EXPECT_EQ(StagedFilesMessage::decode(StagedFilesMessage::encode({QStringLiteral("/a")}, handOver)).handOver,
                  handOver);
    // The first version has no hand-over byte: its count follows the version directly, so the
    // decoder has to supply open itself.
    EXPECT_EQ(StagedFilesMessage::decode(QByteArray("NVST\x01\0\0\0\x01\0\0\0\x02/a", 15)).handOver, HandOver::open);
}

}  // namespace

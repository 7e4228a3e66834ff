/*
 * Checks that files given to a second launch end up staged in the engine of the instance that is
 * already running. The test process plays that instance with an engine and a
 * SingleInstanceChannel, while the launches are real child processes of a probe program pointed at
 * the same socket folder. Each test connects the engine to the channel first, then listens, then
 * launches. While a child talks to this process the tests wait with qWaitFor, which keeps the
 * event loop here turning. In the last test nobody listens, so the child itself becomes the
 * instance.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "Core/Localization.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/EngineFixture.h"
#include "Engine/FileManagerHandOver.h"
#include "Engine/Operations/OperationController.h"
#include "Platform/PrivateRuntimeFolder.h"
#include "Platform/SingleInstanceChannel.h"

namespace nuvra {
namespace {

// Upper limit for one wait, not a delay: the waits return as soon as their condition holds, so a
// passing run rarely comes near it.
constexpr int kHandOverWaitMs = 15'000;

// Keeps the socket folder and the handed-over files in separate temporary directories, new for
// each test, so no instance from another test or from the desktop session can answer.
class FileManagerHandOverTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(m_runtime.isValid());
        ::chmod(QFile::encodeName(m_runtime.path()).constData(), 0700);
        // The runtime path is passed in, so the socket folder lies under this test's directory.
        const auto folder = PrivateRuntimeFolder::ensure(QStringLiteral("nuvra"), m_runtime.path());
        ASSERT_TRUE(folder);
        m_socketFolder = *folder;
    }

    // A launch as the file manager's action makes it: "--stage" and the selection.
    std::unique_ptr<QProcess> launch(const QStringList& files) {
        auto process = std::make_unique<QProcess>();
        // The probe takes the socket folder as its first argument. With an empty selection
        // "--stage" is still sent, alone.
        process->start(QStringLiteral(NUVRA_STAGE_PROBE),
                       QStringList{m_socketFolder, QStringLiteral("--stage")} + files);
        // EXPECT and not ASSERT: an ASSERT needs a function returning void. A failed start is
        // recorded and the process is returned all the same.
        EXPECT_TRUE(process->waitForStarted(kHandOverWaitMs));
        return process;
    }

    // A real file: what is handed over is checked before it is staged.
    QString file(const QString& name) {
        const QString path = m_files.filePath(name);
        // Opening for writing creates the file, and the destructor closes it. It stays empty, as
        // only its presence and name matter here.
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        return path;
    }

    QTemporaryDir m_runtime;
    QTemporaryDir m_files;
    // Filled by SetUp. The channel and the launched probes must be given this same folder, or they
    // would not find each other.
    QString m_socketFolder;
};

TEST_F(FileManagerHandOverTest, ASecondLaunchsFilesAreStagedByTheRunningInstance) {
    ArchiveEngine& engine = makeEngine();
    SingleInstanceChannel instance(m_socketFolder);
    acceptFileManagerHandOver(instance, engine);
    const QString first = file("ilk.txt");
    // The folder is new, so nobody else listens and this call becomes the instance. Its own file
    // has to be staged as well, just like one from a later launch.
    ASSERT_EQ(instance.forwardOrListen({first}, HandOver::stage), SingleInstanceChannel::Outcome::listening);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return engine.creation().stagingURLs() == QStringList{first}; }, kHandOverWaitMs));

    const QStringList others{file("a.txt"), file("b ç.txt")};
    auto second = launch(others);
    // Waiting with waitForFinished would block the event loop of this thread, where the running
    // instance has to do its part.
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->state() == QProcess::NotRunning; }, kHandOverWaitMs));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(second->readAllStandardOutput()).trimmed(), "forwarded");
    // The child's exit does not mean that its files are staged yet, so this is a wait of its own:
    // one file from the first call plus two make three.
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.creation().stagingURLs().size() == 3; }, kHandOverWaitMs));
    EXPECT_EQ(engine.creation().stagingURLs(), QStringList{first} + others);
    EXPECT_EQ(engine.creation().serviceSuggestedPackagingMode(), PackagingMode::batch);

    // Only the window is asked for: nothing staged, the status unchanged.
    const QString status = engine.operations().statusMessage();
    auto third = launch({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return third->state() == QProcess::NotRunning; }, kHandOverWaitMs));
    EXPECT_EQ(third->exitCode(), 0);
    // Something that must not happen gives no signal to wait for, so late staging gets a short
    // time to show itself.
    QTest::qWait(50);
    EXPECT_EQ(engine.creation().stagingURLs().size(), 3);
    EXPECT_EQ(engine.operations().statusMessage(), status);
}

TEST_F(FileManagerHandOverTest, StagingAskedStagesPicturesAndVaultsAlikeAndSuggestsOneVaultEach) {
    ArchiveEngine& engine = makeEngine();
    SingleInstanceChannel instance(m_socketFolder);
    acceptFileManagerHandOver(instance, engine);
    // Listens without files of its own, so whatever is staged later can only come from a launch.
    ASSERT_EQ(instance.forwardOrListen({}), SingleInstanceChannel::Outcome::listening);

    // Files handed over to be opened are the window's: the engine stages none of them.
    auto opening = std::make_unique<QProcess>();
    // Started by hand because launch() would add "--stage", and its absence is the point here.
    opening->start(QStringLiteral(NUVRA_STAGE_PROBE), QStringList{m_socketFolder, file("acilacak.nv")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return opening->state() == QProcess::NotRunning; }, kHandOverWaitMs));
    EXPECT_EQ(opening->exitCode(), 0);
    QTest::qWait(50);
    EXPECT_TRUE(engine.creation().stagingURLs().isEmpty());

    // The vault among the pictures is staged like them and not opened, because staging was asked
    // for.
    const QStringList pictures{file("deniz.jpg"), file("dağ.png"), file("kasa.nv")};
    auto staging = launch(pictures);
    ASSERT_TRUE(QTest::qWaitFor([&] { return staging->state() == QProcess::NotRunning; }, kHandOverWaitMs));
    EXPECT_EQ(staging->exitCode(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.creation().stagingURLs().size() == 3; }, kHandOverWaitMs));
    EXPECT_EQ(engine.creation().stagingURLs(), pictures);
    EXPECT_EQ(engine.creation().serviceSuggestedPackagingMode(), PackagingMode::batch);
    EXPECT_EQ(engine.operations().statusMessage(), localizedCount("%d öğe dosya yöneticisinden eklendi.", 3, 3));
}

TEST_F(FileManagerHandOverTest, WithNoInstanceRunningTheLaunchBecomesOne) {
    // The path is never created: only the role the child reports and its exit are checked.
    auto first = launch({"/ev/a.txt"});
    // Blocking is fine here, since the child needs no answer from this process.
    ASSERT_TRUE(first->waitForReadyRead(kHandOverWaitMs));
    EXPECT_EQ(QString::fromUtf8(first->readLine()).trimmed(), "instance");
    // The child is ended by the end of its standard input and not killed, so a normal exit code
    // can be expected.
    first->closeWriteChannel();
    ASSERT_TRUE(first->waitForFinished(kHandOverWaitMs));
    EXPECT_EQ(first->exitCode(), 0);
}

}  // namespace
}  // namespace nuvra

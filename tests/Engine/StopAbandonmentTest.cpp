// What a stop (a signal to the tool, closing the window) does to the decrypted files that work under way holds:
// each loses its name before anything is written to it, so a kill right after the stop leaves nothing decrypted
// under a name, and the overwrite that follows is bounded as a stop's, its rest finished by a program of its
// own. Each file's watch reports the unlink (its link count changing) and every write, in the order they came.

#include <fcntl.h>
#include <unistd.h>

#include <QDirIterator>
#include <QUuid>
#include <functional>
#include <map>

#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/OpeningFixture.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Session/VaultClosing.h"
#include "FileService/Files/UniqueFd.h"
#include "FileService/TemporaryBaseFixture.h"
#include "support/ExportWriteGate.h"
#include "support/FileEvents.h"

namespace nuvra {
namespace {

using testing::ExportWriteGate;

// A file being watched, with a descriptor that outlives its name and the content it had.
struct WatchedFile {
    QString path;
    UniqueFd kept;
    QByteArray before;
};

class StopAbandonmentTest : public testing::OpeningFixture {
protected:
    void SetUp() override {
        OpeningFixture::SetUp();
        const QString source = stage(QStringLiteral("Belgeler"), {{"a.txt", "birinci dosya\n"},
                                                                  {"alt/b.bin", QByteArray(300'000, '\x05')}});
        m_vault = pack(request(QStringLiteral("Kasa.nv"), {source}));
        m_destination = QDir(folder()).filePath(QStringLiteral("hedef"));
        ASSERT_TRUE(QDir().mkpath(m_destination));
    }

    // Watches `path` and keeps it open; the watch's number keys it.
    void watch(const QString& path) {
        const int number = m_events.watch(path, IN_MODIFY | IN_ATTRIB);
        ASSERT_GE(number, 0) << path.toStdString();
        WatchedFile file{path, UniqueFd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)), {}};
        ASSERT_TRUE(file.kept);
        file.before = testsupport::readFile(path);
        m_watched.emplace(number, std::move(file));
    }

    QString m_vault;
    QString m_destination;
    testsupport::FileEvents m_events;
    std::map<int, WatchedFile> m_watched;
};

// A whole export stopped once its folder is written from the working copy it decrypted for itself: the working
// copy and every file of the folder lose their names before anything is written to any of them, all by the
// time the export's worker job ends; what they held is overwritten after the stop.
TEST_F(StopAbandonmentTest, AStoppedWholeExportAbandonsItsWorkingCopyWithWhatItWrote) {
    struct Case {
        const char* name;
        std::function<void(ArchiveEngine&)> stop;
        bool oneCollection;  // every name goes before any file is written
    };
    const Case cases[] = {
        {"a signal to the tool", [](ArchiveEngine& e) { e.closing().abandonVault(); }, true},
        // The quit takes the working copy itself, on this thread, while the export's job still holds its folder.
        {"closing the window", [](ArchiveEngine& e) { e.closing().prepareForQuit(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_watched.clear();
        m_events.take();
        ASSERT_TRUE(QDir(m_destination).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(m_destination));
        ArchiveEngine& engine = makeEngine();
        open(engine, m_vault, QStringLiteral("ana şifre"));
        ASSERT_TRUE(engine.openVault().isPreviewMode());
        ASSERT_FALSE(engine.openVault().activeDecryptedArchiveURL());  // the export decrypts a copy of its own
        const QStringList before = temporaryItems();

        ExportWriteGate gate(engineHooks());
        QCoro::Task<> exporting = engine.openVault().exportAllContents(m_destination);
        ASSERT_TRUE(QTest::qWaitFor([&] { return gate.reached(); }, 60'000));
        QStringList working = temporaryItems().filter(QStringLiteral("preview-materialized"));
        for (const QString& name : before) working.removeAll(name);
        ASSERT_EQ(working.size(), 1);
        watch(QDir(FileService::temporaryRoot()).filePath(working.first()));
        for (QDirIterator walk(m_destination, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             walk.hasNext();)
            watch(walk.next());
        ASSERT_EQ(m_watched.size(), 3u);

        c.stop(engine);
        gate.release();
        // The export's job has ended; its flow has not resumed yet.
        engine.workers().background().run(CancellationToken(), [] {}).waitForFinished();
        for (const auto& [number, file] : m_watched)
            EXPECT_FALSE(QFileInfo::exists(file.path)) << "still named: " << file.path.toStdString();

        const std::vector<testsupport::FileEvents::Event> events = m_events.take();
        std::map<int, quint32> first;
        bool written = false;
        for (const testsupport::FileEvents::Event& event : events) {
            first.emplace(event.watch, event.mask);
            if (c.oneCollection && event.mask == IN_ATTRIB)
                EXPECT_FALSE(written) << m_watched.at(event.watch).path.toStdString() << " lost its name after a write";
            written = written || event.mask == IN_MODIFY;
        }
        for (const auto& [number, file] : m_watched)
            EXPECT_EQ(first.count(number) ? first.at(number) : 0u, quint32(IN_ATTRIB))
                << file.path.toStdString() << " was written while named, or not taken";

        ASSERT_TRUE(QTest::qWaitFor([&] { return exporting.isReady(); }, 60'000));
        // Stopped, it ends as any cancelled export does: as its failures do (the runner's one rule).
        EXPECT_FALSE(engine.operations().isProcessing());
        for (const auto& [number, file] : m_watched)
            EXPECT_TRUE(overwrittenWithin(file.kept.get(), file.before, std::chrono::seconds(30)))
                << file.path.toStdString();
        EXPECT_TRUE(QDir(m_destination).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
}

// Closing the window while a job holds files of its own in the temporary root (a packaging's scrubbed copies, a
// check's decrypted copy): the quit's clean-up abandons them as it abandons the working files, names first.
TEST_F(StopAbandonmentTest, TheQuitTakesTheNamesOfWhatRunningJobsHoldBeforeOverwritingIt) {
    ArchiveEngine& engine = makeEngine();
    const QString file = temporaryFile(QStringLiteral("Stray"), 2 * 1024 * 1024);
    // The clean-up takes only items named as its own: a folder by a bare UUID.
    const QString ownFolder =
        QDir(FileService::temporaryRoot()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    ASSERT_TRUE(QDir().mkpath(ownFolder + "/alt"));
    testsupport::writeFile(ownFolder + "/alt/kopya.bin", QByteArray(1024 * 1024, '\x09'));
    watch(file);
    watch(ownFolder + "/alt/kopya.bin");

    engine.closing().prepareForQuit();
    for (const auto& [number, watched] : m_watched) EXPECT_FALSE(QFileInfo::exists(watched.path));
    EXPECT_FALSE(QFileInfo::exists(ownFolder));
    std::map<int, quint32> first;
    for (const testsupport::FileEvents::Event& event : m_events.take()) first.emplace(event.watch, event.mask);
    for (const auto& [number, watched] : m_watched) {
        EXPECT_EQ(first.count(number) ? first.at(number) : 0u, quint32(IN_ATTRIB))
            << watched.path.toStdString() << " was written while named, or not taken";
        EXPECT_TRUE(overwrittenWithin(watched.kept.get(), watched.before, std::chrono::seconds(30)));
    }
}

}  // namespace
}  // namespace nuvra

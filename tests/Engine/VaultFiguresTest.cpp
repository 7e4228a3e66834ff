// The figures of one vault agree wherever they are shown: its creation, its checks and its gain all count
// what the vault holds (a scrubbed file by its clean copy), and a replayed creation counts its own job's
// files, never what happens to be staged when it runs.

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "Engine/Creation/CreationController.h"
#include "Engine/Creation/VaultCreationRules.h"
#include "Engine/CreationFixture.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/Health/HealthController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Recovery/RecoveryController.h"
#include "FileService/FileService.h"
#include "support/CreationControllerTestPeer.h"

namespace nuvra {
namespace {

using testing::CreationFixture;
using testing::StepAction;

quint32 figuresPngCrc(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray figuresPngChunk(const QByteArray& type, const QByteArray& data) {
    QByteArray chunk;
    const quint32 length = quint32(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) chunk.append(char((length >> shift) & 0xFF));
    chunk += type + data;
    const quint32 crc = figuresPngCrc(type + data);
    for (int shift = 24; shift >= 0; shift -= 8) chunk.append(char((crc >> shift) & 0xFF));
    return chunk;
}

// Bytes that do not compress, in letters a PNG text chunk takes.
QByteArray figuresNoise(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(7);
    for (char& byte : bytes) byte = char('A' + random.bounded(26));
    return bytes;
}

// A 1×1 grey PNG carrying its author's long note in a text chunk, which a balanced pack removes.
QByteArray pngWithAuthorNote(qsizetype noteBytes) {
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += figuresPngChunk("IHDR", QByteArray("\x00\x00\x00\x01\x00\x00\x00\x01\x08\x00\x00\x00\x00", 13));
    png += figuresPngChunk("tEXt", QByteArray("Author\0", 7) + figuresNoise(noteBytes));
    png += figuresPngChunk("IDAT", QByteArray("\x08\xd7\x63\xa8\x03\x00\x00\x80\x00\x7f", 10));
    png += figuresPngChunk("IEND", {});
    return png;
}

class VaultFiguresTest : public CreationFixture {
protected:
    void SetUp() override {
        CreationFixture::SetUp();
        tree.folder("out");
    }

    // What the staging summary says of these roots once it has measured them: their bytes on disk.
    void measureStaged(const QStringList& roots) {
        StagingSizeSummary summary;
        for (const QString& root : roots) {
            const qint64 size = FileService::recursiveSize(root);
            summary.mainBytes += size;
            summary.mainBytesByPath.insert(VaultCreationRules::stagingSizeKey(root), size);
        }
        setSizes(summary);
    }

    static PackagingSettings balanced() {
        PackagingSettings settings;
        settings.applyMetadataProtection(MetadataProtectionMode::standard);
        return settings;
    }

    const OperationHistoryEntry* newestEntryTitled(const char* title) {
        for (const OperationHistoryEntry& entry : engine().history().operationHistory())
            if (entry.title == QString::fromUtf8(title)) return &entry;
        return nullptr;
    }
};

// A picture that loses its author's note, beside secure notes: the creation, its background check and the
// health card count the same bytes, those of the files the vault holds, and so show the same gain.
TEST_F(VaultFiguresTest, TheCreationAndItsChecksCountWhatTheVaultHolds) {
    setMode("Arka planda", true);
    const QString picture = tree.file("in/foto.png", pngWithAuthorNote(30'000));
    const QString text = tree.file("in/veri.txt", figuresNoise(100'000));
    stage({picture, text});
    measureStaged({picture, text});
    const qint64 onDisk = engine().creation().stagingSizeSummary().mainBytes;
    nuvra::testing::CreationControllerTestPeer::setSecureNotes(engine().creation(), QStringLiteral("gizli bir not"));

    QCoro::waitFor(engine().creation().startSinglePackaging(
        {tree.path("out/Kasa.nv"), test::secret("parola-1"), test::secret(""), std::nullopt, balanced()}));
    const OperationPerformanceMetric created = newestFigure();
    settleBackground();

    const OperationHistoryEntry* creation = newestEntryTitled("Kasa oluşturuldu");
    const OperationHistoryEntry* check = newestEntryTitled("Arka plan doğrulaması tamamlandı");
    ASSERT_TRUE(creation && check);
    ASSERT_TRUE(check->totalSize);
    EXPECT_LT(*check->totalSize, onDisk - 29'000) << "the note went out";
    EXPECT_EQ(creation->totalSize, check->totalSize);
    EXPECT_EQ(created.inputBytes, check->totalSize);
    ASSERT_TRUE(engine().health().lastHealthReport());
    EXPECT_EQ(engine().health().lastHealthReport()->totalSize, *check->totalSize);
    ASSERT_TRUE(created.compressionRatioText());
    EXPECT_EQ(created.compressionRatioText(), engine().health().lastHealthReport()->compressionRatioText());
    EXPECT_EQ(newestFigure().compressionRatioText(), created.compressionRatioText());
}

// A creation replayed from the queue while other files are staged, and measured, records its own job's
// files: in its history entry, its summary and its performance figure.
TEST_F(VaultFiguresTest, AReplayedCreationCountsItsOwnJobsFiles) {
    setMode("İşlem içinde", false);
    const QString own = tree.file("iş/büyük.bin", figuresNoise(50'000));
    stage({own});
    measureStaged({own});
    injectAt(CreationStep::packaging, StepAction::fail);
    QCoro::waitFor(engine().creation().startSinglePackaging(
        {tree.path("out/Kasa.nv"), test::secret("parola-1"), test::secret(""), std::nullopt, {}}));
    ASSERT_EQ(engine().recovery().recoveryJobs().size(), 1);
    engineHooks().setCreationCheckpoint({});

    const QString other = tree.file("başka/küçük.txt", "600 bayt yerine birkaç bayt");
    stage({other});
    measureStaged({other});
    engine().operations().dismissAlert();
    engine().recovery().runRecoveryQueue();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return engine().recovery().recoveryJobs().isEmpty() && !engine().operations().isProcessing() &&
                   !engine().recovery().isRecoveryQueueRunning();
        },
        60'000));

    const OperationHistoryEntry* creation = newestEntryTitled("Kasa oluşturuldu");
    ASSERT_TRUE(creation);
    EXPECT_EQ(creation->totalSize, 50'000);
    EXPECT_EQ(newestFigure().inputBytes, 50'000);
    ASSERT_TRUE(engine().operations().lastOperationSummary());
    EXPECT_EQ(engine().operations().lastOperationSummary()->totalSize, 50'000);
}

}  // namespace
}  // namespace nuvra

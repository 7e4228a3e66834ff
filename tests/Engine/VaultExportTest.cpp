// The whole-vault export and the item export through the engine, on real vaults.

#include <QCryptographicHash>
#include <QDirIterator>

#include "Core/Localization.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/OpeningFixture.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/RecordingWorkspace.h"
#include "Models/ArchiveError.h"
#include "Vault/Reading/ExportOutput.h"
#include "support/ExportWriteGate.h"

namespace nuvra {
namespace {

using testing::ExportWriteGate;
using testing::RecordingWorkspace;
using testing::secret;

// Every item below `root`: relative path (under `prefix` when given) -> SHA-256 of a file's content, or "/"
// for a folder.
QMap<QString, QByteArray> treeOf(const QString& root, const QString& prefix = QString()) {
    QMap<QString, QByteArray> tree;
    QDirIterator walk(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        const QString relative = (prefix.isEmpty() ? QString() : prefix + "/") + QDir(root).relativeFilePath(path);
        if (QFileInfo(path).isDir()) {
            tree.insert(relative, "/");
            continue;
        }
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        tree.insert(relative, QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
    }
    if (!prefix.isEmpty()) tree.insert(prefix, "/");
    return tree;
}

class VaultExportTest : public testing::OpeningFixture {
protected:
    void SetUp() override {
        OpeningFixture::SetUp();
        m_source = stage(QStringLiteral("Belgeler"), {{"a.txt", "birinci dosya\n"},
                                                      {"alt/b.txt", QByteArray("ikinci\n").repeated(500)},
                                                      {"alt/derin/c.bin", QByteArray(70'000, '\x07')}});
        m_vault = pack(request(QStringLiteral("Kasa.nv"), {m_source}));
        m_destination = QDir(folder()).filePath(QStringLiteral("hedef"));
        ASSERT_TRUE(QDir().mkpath(m_destination));
    }

    ArchiveEngine& openedEngine() {
        ArchiveEngine& engine = makeEngine();
        engine.workspace().use(&m_workspace);
        open(engine, m_vault, QStringLiteral("ana şifre"));
        EXPECT_TRUE(engine.openVault().isPreviewMode());
        return engine;
    }

    static void await(QCoro::Task<>& task) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return task.isReady(); }, 60'000));
    }

    QString m_source;
    QString m_vault;
    QString m_destination;
    RecordingWorkspace m_workspace;
};

TEST_F(VaultExportTest, ExportFolderNames) {
    const QString fallback = localized("Çıkartılan Arşiv");
    const std::vector<std::pair<QString, QString>> cases{{"Kasa.nv", "Kasa"},  {"  Yıllık Rapor.nv \n", "Yıllık Rapor"},
                                                         {"   ", fallback},    {"", fallback},
                                                         {"notlar", "notlar"}, {".nv", ".nv"}};
    for (const auto& [vault, expected] : cases)
        EXPECT_EQ(OpenVaultController::exportFolderName(vault), expected) << vault.toStdString();

    const QString base = QDir(folder()).filePath(fallback);
    EXPECT_EQ(OpenVaultController::uniqueExportFolderURL(base), base);
    ASSERT_TRUE(QDir().mkpath(base));
    ASSERT_TRUE(QDir().mkpath(base + " 2"));
    EXPECT_EQ(OpenVaultController::uniqueExportFolderURL(base), base + " 3");
}

// Pre-existing folders of the export's name stay untouched; the export gets the next free name, holds
// exactly the vault's files, and a fresh decryption becomes the working archive.
TEST_F(VaultExportTest, WholeExportVerifiesIntoItsOwnFolderAndLeavesExistingOnesAlone) {
    ArchiveEngine& engine = openedEngine();
    ASSERT_FALSE(engine.openVault().activeDecryptedArchiveURL());
    const QString taken = QDir(m_destination).filePath("Kasa");
    stage(QStringLiteral("../hedef/Kasa"), {{"a.txt", "benim dosyam"}, {"eski/z.txt", "dokunma"}});
    const QMap<QString, QByteArray> before = treeOf(taken);

    QCoro::Task<> exporting = engine.openVault().exportAllContents(m_destination);
    await(exporting);

    EXPECT_FALSE(engine.operations().appAlert()) << engine.operations().appAlert()->message.toStdString();
    EXPECT_EQ(treeOf(taken), before);
    const QString exported = taken + " 2";
    EXPECT_EQ(treeOf(exported), treeOf(m_source, "Belgeler"));  // no documents, no notes, nothing more
    ASSERT_TRUE(engine.operations().lastOperationSummary());
    EXPECT_EQ(engine.operations().lastOperationSummary()->path, exported);
    EXPECT_EQ(engine.operations().lastOperationSummary()->itemCount, 3);
    EXPECT_EQ(m_workspace.revealCalls, QList<QStringList>{{exported}});
    ASSERT_TRUE(engine.openVault().activeDecryptedArchiveURL());
    EXPECT_TRUE(QFileInfo(*engine.openVault().activeDecryptedArchiveURL()).fileName().startsWith("preview-materialized"));
    EXPECT_TRUE(engine.recovery().recoveryArtifacts().contains(*engine.openVault().activeDecryptedArchiveURL()));
    EXPECT_EQ(engine.history().operationHistory().first().status, OperationHistoryEntry::Status::succeeded);

    // With the working archive in place the temporary root is left as it was; a second export asked for
    // while the first runs is refused, and one after it gets a folder of its own.
    const QStringList temporaryBefore = temporaryItems();
    QCoro::Task<> first = engine.openVault().exportAllContents(m_destination);
    QCoro::Task<> refused = engine.openVault().exportAllContents(m_destination);
    ASSERT_TRUE(engine.operations().appAlert());
    EXPECT_EQ(engine.operations().appAlert()->title, "Tümünü Çıkart");
    await(first);
    await(refused);
    QCoro::Task<> second = engine.openVault().exportAllContents(m_destination);
    await(second);
    EXPECT_EQ(treeOf(taken + " 3"), treeOf(m_source, "Belgeler"));
    EXPECT_EQ(treeOf(taken + " 4"), treeOf(m_source, "Belgeler"));
    EXPECT_FALSE(QFileInfo::exists(taken + " 5"));
    EXPECT_EQ(temporaryItems(), temporaryBefore);
}

// A working folder that holds only part of the vault is never copied as the export: the vault is
// decrypted afresh and the export is complete.
TEST_F(VaultExportTest, PartialExtractionFolderIsNotExportedAsTheVault) {
    ArchiveEngine& engine = openedEngine();
    const QString partial = FileService::makeTemporaryDirectory(QStringLiteral("preview-item"));
    ASSERT_TRUE(QDir().mkpath(partial + "/Belgeler/alt"));
    QFile part(partial + "/Belgeler/a.txt");
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write("birinci dosya\n");
    part.close();
    engine.openVault().setActiveExtractionFolder(partial);
    ASSERT_FALSE(engine.openVault().activeDecryptedArchiveURL());

    QCoro::Task<> exporting = engine.openVault().exportAllContents(m_destination);
    await(exporting);

    EXPECT_FALSE(engine.operations().appAlert());
    EXPECT_EQ(treeOf(QDir(m_destination).filePath("Kasa")), treeOf(m_source, "Belgeler"));
    EXPECT_TRUE(engine.openVault().activeDecryptedArchiveURL());
}

// A failure removes the folder the export made and nothing that was there before; one job per target.
TEST_F(VaultExportTest, FailedExportRemovesOnlyItsOwnFolderAndQueuesOneJob) {
    ArchiveEngine& engine = openedEngine();
    // A damaged working archive: the export fails after it made its folder.
    engine.openVault().setActiveDecryptedArchive(temporaryFile(QStringLiteral("preview-materialized"), 4096));
    stage(QStringLiteral("../hedef/Kasa"), {{"a.txt", "benim dosyam"}});
    const QMap<QString, QByteArray> before = treeOf(m_destination);
    const QStringList temporaryBefore = temporaryItems();

    for (int attempt = 0; attempt < 2; ++attempt) {
        QCoro::Task<> exporting = engine.openVault().exportAllContents(m_destination);
        await(exporting);
    }

    EXPECT_EQ(treeOf(m_destination), before);
    EXPECT_EQ(temporaryItems(), temporaryBefore);
    ASSERT_TRUE(engine.operations().appAlert());
    EXPECT_EQ(engine.history().operationHistory().first().status, OperationHistoryEntry::Status::failed);
    EXPECT_EQ(engine.history().operationHistory().first().path, m_destination);
    ASSERT_EQ(engine.recovery().recoveryJobs().size(), 1);
    const RecoveryJobRecord& job = engine.recovery().recoveryJobs().first()->record();
    EXPECT_EQ(job.kind, RecoveryJobKind::extraction);
    EXPECT_EQ(job.dedupeKey, "extract-all:" + m_destination + ":Kasa.nv");
    const auto* payload = job.payload.get<ExtractionRecoveryPayload>();
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->archiveContext.archiveURL.path, m_vault);
    EXPECT_FALSE(payload->itemPath);
}

TEST_F(VaultExportTest, FailedDecryptionLeavesNothing) {
    ArchiveEngine& engine = openedEngine();
    engine.openVault().setActiveArchiveRecoveryContext(
        VaultAccessContext{m_vault, std::nullopt, secret(QStringLiteral("yanlış"))});
    const QStringList temporaryBefore = temporaryItems();
    QCoro::Task<> exporting = engine.openVault().exportAllContents(m_destination);
    await(exporting);
    ASSERT_TRUE(engine.operations().appAlert());
    EXPECT_TRUE(QDir(m_destination).isEmpty());
    EXPECT_EQ(temporaryItems(), temporaryBefore);
    EXPECT_FALSE(engine.openVault().activeDecryptedArchiveURL());
    EXPECT_EQ(engine.recovery().recoveryJobs().size(), 1);
}

TEST_F(VaultExportTest, RefusalsWithoutAnOpenVault) {
    ArchiveEngine& engine = makeEngine();
    QCoro::Task<> all = engine.openVault().exportAllContents(m_destination);
    await(all);
    ASSERT_TRUE(engine.operations().appAlert());
    EXPECT_EQ(engine.operations().appAlert()->message, localized("Şu anda dışa aktarılacak içerik yok."));
    ArchiveItem item;
    item.id = item.path = item.name = "a.txt";
    QCoro::Task<> one = engine.openVault().exportItem(item, m_destination);
    await(one);
    EXPECT_EQ(engine.operations().appAlert()->message, localized("Önce bir kasa açın."));
    EXPECT_FALSE(engine.operations().isProcessing());
    EXPECT_TRUE(engine.history().operationHistory().isEmpty());
    EXPECT_TRUE(QDir(m_destination).isEmpty());
}

// An item export of a file, then of its folder after one of the folder's files was made available on
// its own: the folder arrives whole.
TEST_F(VaultExportTest, ItemExportOfAFileAndOfAPartlyPreviewedFolder) {
    ArchiveEngine& engine = openedEngine();
    const auto itemAt = [&](const QString& path) {
        for (const ArchiveItem& item : engine.openVault().previewItems())
            if (item.path == path) return item;
        ADD_FAILURE() << path.toStdString();
        return ArchiveItem();
    };
    QCoro::Task<std::optional<QString>> opening =
        engine.openVault().extractItemToTemporaryArea(itemAt("Belgeler/alt/b.txt"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opening.isReady(); }, 60'000));

    QCoro::Task<> file = engine.openVault().exportItem(itemAt("Belgeler/a.txt"), m_destination);
    await(file);
    EXPECT_EQ(engine.operations().lastOperationSummary()->itemCount, 1);
    EXPECT_EQ(engine.operations().lastOperationSummary()->totalSize, 14);
    QCoro::Task<> again = engine.openVault().exportItem(itemAt("Belgeler/a.txt"), m_destination);
    await(again);
    EXPECT_EQ(engine.operations().lastOperationSummary()->path, QDir(m_destination).filePath("a 2.txt"));

    QCoro::Task<> folderExport = engine.openVault().exportItem(itemAt("Belgeler/alt"), m_destination);
    await(folderExport);
    EXPECT_FALSE(engine.operations().appAlert());
    EXPECT_FALSE(engine.operations().lastOperationSummary()->itemCount);
    EXPECT_EQ(treeOf(QDir(m_destination).filePath("alt")), treeOf(m_source + "/alt"));
    EXPECT_EQ(m_workspace.revealed.last(), QDir(m_destination).filePath("alt"));
}

// Two failed exports of one item into one folder make one job; into another folder a second one.
TEST_F(VaultExportTest, FailedItemExportsQueueOneJobPerItemAndFolder) {
    ArchiveEngine& engine = openedEngine();
    engine.openVault().setActiveArchiveRecoveryContext(
        VaultAccessContext{m_vault, std::nullopt, secret(QStringLiteral("yanlış"))});
    ArchiveItem item = engine.openVault().previewItems().first();
    const QString other = QDir(folder()).filePath("başka");
    ASSERT_TRUE(QDir().mkpath(other));
    for (const QString& destination : {m_destination, m_destination, other}) {
        QCoro::Task<> exporting = engine.openVault().exportItem(item, destination);
        await(exporting);
    }
    ASSERT_EQ(engine.recovery().recoveryJobs().size(), 2);
    QStringList keys;
    for (const auto& job : engine.recovery().recoveryJobs()) keys << job->record().dedupeKey;
    EXPECT_TRUE(keys.contains("extract-item:" + m_destination + ":" + item.path));
    EXPECT_TRUE(keys.contains("extract-item:" + other + ":" + item.path));
    EXPECT_TRUE(QDir(m_destination).isEmpty());
}

// A late result for a vault that was closed meanwhile is not adopted: its plaintext goes.
TEST_F(VaultExportTest, ExportFinishingAfterTheVaultClosedKeepsNoPlaintext) {
    ArchiveEngine& engine = openedEngine();
    QCoro::Task<> exporting = engine.openVault().exportAllContents(m_destination);
    engine.closing().lockVault();
    await(exporting);
    EXPECT_TRUE(QDir(m_destination).isEmpty());
    EXPECT_TRUE(temporaryItems().filter("preview-materialized").isEmpty());
    EXPECT_FALSE(engine.openVault().activeDecryptedArchiveURL());
    EXPECT_TRUE(engine.recovery().recoveryJobs().isEmpty());  // the closed vault's password is not kept
}

// Closing the vault (the lock button, the inactivity lock, the screen lock: all lockVault; sleep) while a
// whole or item export writes cancels it: it leaves nothing of its own and reads as cancelled. Closing it
// once the export is written keeps the export, whole.
TEST_F(VaultExportTest, ClosingTheVaultCancelsAnUnfinishedExportAndKeepsAFinishedOne) {
    const struct {
        const char* name;
        bool wholeVault;
        bool closeWhileWriting;
        bool bySleep;
    } cases[] = {
        {"whole vault, closed while writing", true, true, false},
        {"whole vault, closed once written", true, false, false},
        {"whole vault, sleep while writing", true, true, true},
        {"item, closed while writing", false, true, false},
        {"item, closed once written", false, false, false},
        {"item, sleep once written", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(m_destination).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(m_destination));
        ArchiveEngine& engine = openedEngine();
        ArchiveItem item;
        for (const ArchiveItem& candidate : engine.openVault().previewItems())
            if (candidate.path == "Belgeler/alt") item = candidate;
        ASSERT_EQ(item.path, "Belgeler/alt");
        // The user's own folders of the export's names stay as they are, whatever happens.
        stage(QStringLiteral("../hedef/Kasa"), {{"a.txt", "benim dosyam"}});
        stage(QStringLiteral("../hedef/alt"), {{"b.txt", "benim"}});
        const QMap<QString, QByteArray> before = treeOf(m_destination);
        const QStringList temporaryBefore = temporaryItems();
        const qsizetype historyBefore = engine.history().operationHistory().size();

        ExportWriteGate gate(engineHooks());
        QCoro::Task<> exporting = c.wholeVault ? engine.openVault().exportAllContents(m_destination)
                                               : engine.openVault().exportItem(item, m_destination);
        ASSERT_TRUE(QTest::qWaitFor([&] { return gate.reached(); }, 60'000));
        if (!c.closeWhileWriting) {
            gate.release();
            // The worker hands the finished export back; the flow has not taken it yet.
            engine.workers().background().run(CancellationToken(), [] {}).waitForFinished();
        }
        if (c.bySleep)
            engine.closing().handleSystemSleep();
        else
            engine.closing().lockVault();
        gate.release();
        await(exporting);

        // An export stopped by the closing ends as its failures do, with the alert.
        EXPECT_EQ(engine.operations().appAlert().has_value(), c.closeWhileWriting);
        EXPECT_FALSE(engine.operations().isProcessing());
        EXPECT_TRUE(engine.recovery().recoveryJobs().isEmpty());  // the closed vault's password is not kept
        EXPECT_TRUE(temporaryItems().filter("preview-materialized").isEmpty());
        ASSERT_EQ(engine.history().operationHistory().size(), historyBefore + 1);
        const OperationHistoryEntry& entry = engine.history().operationHistory().first();
        const QString exported = QDir(m_destination).filePath(c.wholeVault ? "Kasa 2" : "alt 2");
        if (c.closeWhileWriting) {
            EXPECT_EQ(treeOf(m_destination), before);
            EXPECT_EQ(engine.operations().statusMessage(), "Bekleniyor...");
            EXPECT_EQ(entry.status, OperationHistoryEntry::Status::failed);
            ASSERT_TRUE(engine.operations().appAlert());
            EXPECT_EQ(entry.message, engine.operations().appAlert()->message);
            EXPECT_TRUE(entry.message.startsWith(localized("İşlem iptal edildi."))) << entry.message.toStdString();
        } else {
            EXPECT_EQ(treeOf(exported), c.wholeVault ? treeOf(m_source, "Belgeler") : treeOf(m_source + "/alt"));
            QMap<QString, QByteArray> rest = treeOf(m_destination);
            for (auto it = rest.begin(); it != rest.end();)
                it = it.key().startsWith(QFileInfo(exported).fileName()) ? rest.erase(it) : std::next(it);
            EXPECT_EQ(rest, before);
            EXPECT_EQ(entry.status, OperationHistoryEntry::Status::succeeded);
            EXPECT_EQ(entry.path, exported);
        }
        for (const QString& name : temporaryItems())
            EXPECT_TRUE(temporaryBefore.contains(name)) << "left behind: " << name.toStdString();
    }
}

}  // namespace
}  // namespace nuvra

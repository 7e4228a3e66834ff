// Opening real vaults through the engine: the catalog, decryption and hidden roads, key files, the
// access policy, the two failure paths and the manifest limits, observed through the engine's state.

#include <gtest/gtest.h>

#include <QFileInfo>

#include "Core/JsonCodec.h"
#include "Core/SystemError.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/EngineEnvironment.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/OpeningFixture.h"
#include "Engine/Operations/OperationController.h"
#include "FileService/Planning/VaultSidecarNames.h"
#include "Models/ArchiveError.h"
#include "Models/ArchivePreviewCatalog.h"
#include "support/EnglishStringTable.h"
#include "support/NestedJson.h"
#include "support/OpenVaultControllerTestPeer.h"
#include "support/ZipTestSupport.h"
#include "Engine/Recovery/RecoveryController.h"

namespace nuvra {
namespace {

using testing::OpeningFixture;

// Starts each test with two staged source folders. The tests pack real vaults from them, strip or
// craft the catalog where another road is wanted, and read the outcome from the engine's
// controllers.
class ArchiveEngineOpeningTest : public OpeningFixture {
protected:
    void SetUp() override {
        OpeningFixture::SetUp();
        // Staged as b, A, Zeta, while the opened vault must list Zeta, A.txt, b.txt, so neither
        // the staging order nor plain order by name would pass.
        m_docs = stage(QStringLiteral("docs"), {{QStringLiteral("b.txt"), "ikinci"},
                                                {QStringLiteral("A.txt"), "birinci metin"},
                                                {QStringLiteral("Zeta/iç.md"), "derin"}});
        m_top = stage(QStringLiteral("top"), {{QStringLiteral("alpha.txt"), "alfa"}});
    }

    // A vault of the staged "docs" folder and "alpha.txt" (top level).
    SingleVaultPackagingRequest sample(const QString& name) const {
        // Holds four files, three in "docs" and one beside it. The item count and the size of the
        // text index expected below both come from this.
        SingleVaultPackagingRequest r = request(name, {m_docs, m_top + QStringLiteral("/alpha.txt")});
        r.notes = QStringLiteral("gizli not");
        return r;
    }

    // A vault listed from a crafted catalog with `count` files at the top level.
    QString craftedCatalogVault(const QString& name, int count) {
        // Only the catalog is real: the content is the three bytes "zip", and no listed file
        // exists. That makes tens of thousands of entries cheap, but such a vault is fit for
        // listing only.
        ArchivePreviewCatalog catalog;
        catalog.metadata.version = 11;
        catalog.metadata.archiveName = name;
        // Kept equal to the number of entries, so the catalog does not contradict itself.
        catalog.metadata.fileCount = count;
        for (int i = 0; i < count; ++i) {
            ArchiveEntryManifest entry;
            // Padded with zeros to five digits: 7 gives "dosya-00007.txt". The names are distinct
            // and sort in the order of their numbers.
            entry.path = QStringLiteral("dosya-%1.txt").arg(i, 5, 10, QLatin1Char('0'));
            entry.size = 1;
            entry.hash = QString(64, QLatin1Char('a'));
            catalog.manifest.entries.push_back(entry);
        }
        const QString path = QDir(folder()).filePath(name);
        testing::writeVaultWithCatalog(path, QByteArray("zip"), QStringLiteral("ana şifre"),
                                       json::serialize(catalog.toJson()));
        return path;
    }

    QString m_docs;
    // The ordinary vault takes only alpha.txt from this folder; the hidden-volume test uses the
    // whole folder as its hidden content.
    QString m_top;
};

// Names at the top level of the tree in the order the engine publishes them, without descending
// into folders.
QStringList rootNames(const ArchiveEngine& engine) {
    QStringList names;
    for (const ArchiveTreeNode& node : engine.openVault().archiveTree()) names << node.name;
    return names;
}

// Records the change signals during one opening and checks their order as well as the final state,
// since a view reacts to each signal and sees whatever has been published by then.
TEST_F(ArchiveEngineOpeningTest, CatalogRoadPublishesTheVaultInOrderWithSortedTreeAndList) {
    ArchiveEngine& engine = makeEngine();
    const QString vault = pack(sample(QStringLiteral("Kasa.nv")));
    testing::OpeningFixture::ChangeLog log;
#define WATCH(name) log.watch(engine, #name, &ArchiveEngine::name##Changed)
// The label and the signal are made from the same word, so an entry in the log cannot carry
// another property's name.
#define WATCH_VAULT(name) log.watch(engine.openVault(), #name, &OpenVaultController::name##Changed)
    WATCH_VAULT(loadedSecurityHint);
    WATCH_VAULT(archiveTree);
    WATCH_VAULT(archiveMetadata);
    WATCH_VAULT(isArchiveEncrypted);
    WATCH_VAULT(activeArchiveURL);
    WATCH_VAULT(loadedArchiveName);
    // The notes, the summary and the history live in other controllers, so they are watched by
    // explicit calls that write into the same log.
    log.watch(engine.creation(), "secureNotes", &CreationController::secureNotesChanged);
    WATCH_VAULT(isPreviewMode);
    WATCH_VAULT(filteredPreviewItems);
    log.watch(engine.operations(), "lastOperationSummary", &OperationController::lastOperationSummaryChanged);
    log.watch(engine.history(), "operationHistory", &HistoryController::operationHistoryChanged);
    log.watch(engine.operations(), "isProcessing", &OperationController::isProcessingChanged);
#undef WATCH_VAULT
#undef WATCH
    // An earlier version kept the index on disk; the opening deletes what it left and writes nothing.
    const QString legacyFolder = legacyCacheFolder(QStringLiteral("TextIndex"));
    // The name is derived from the vault's path, so the planted file is one that the opening can
    // recognise as belonging to this vault.
    const QString legacy = QDir(legacyFolder).filePath(SearchController::legacyTextIndexFileName(vault) + ".json");
    testing::writeFile(legacy, "{}");
    open(engine, vault, QStringLiteral("ana şifre"));
    // Checked before the background work settles: the old file is already gone when the opening
    // ends.
    EXPECT_FALSE(QFileInfo::exists(legacy));

    const QStringList order{"loadedSecurityHint",   "archiveTree",          "archiveMetadata", "isArchiveEncrypted",
                            "activeArchiveURL",     "loadedArchiveName",    "secureNotes",     "isPreviewMode",
                            "filteredPreviewItems", "lastOperationSummary", "operationHistory"};
    // Starting at -1 lets a first change at index 0 pass. Each later name must first appear after
    // the one before it: positions 0, 2, 5 pass, while 0, 2, 1 stop at the third name.
    qsizetype previous = -1;
    for (const QString& name : order) {
        SCOPED_TRACE(name.toStdString());
        // The first appearance counts, so a property that changes again later does not upset the
        // order.
        const qsizetype at = log.firstOf(name);
        ASSERT_GT(at, previous);
        previous = at;
    }
    // The operation ends last.
    EXPECT_EQ(log.changes.last(), QStringLiteral("isProcessing"));

    // By name alone "alpha.txt" would come first; folders go before files.
    EXPECT_EQ(rootNames(engine), QStringList({"docs", "alpha.txt"}));
    QStringList docs;
    for (const ArchiveTreeNode& node : engine.openVault().archiveTree().first().children) docs << node.name;
    EXPECT_EQ(docs, QStringList({"Zeta", "A.txt", "b.txt"}));
    // Shows the top level only, two rows for a vault of four files.
    EXPECT_EQ(namesOf(engine.openVault().filteredPreviewItems()), QStringList({"docs", "alpha.txt"}));
    EXPECT_EQ(engine.openVault().loadedSecurityHint(), std::optional<QString>("ipucu"));
    EXPECT_EQ(engine.creation().secureNotes(), "gizli not");
    EXPECT_EQ(engine.operations().statusMessage(), "Arşiv açıldı.");
    EXPECT_FALSE(engine.operations().isProcessing());
    ASSERT_FALSE(engine.history().operationHistory().isEmpty());
    const OperationHistoryEntry& entry = engine.history().operationHistory().first();
    EXPECT_EQ(entry.status, OperationHistoryEntry::Status::succeeded);
    EXPECT_EQ(entry.message, "İçerik önizleme için hazır.");
    // Counts files and not folders: b.txt, A.txt, Zeta/iç.md and alpha.txt.
    EXPECT_EQ(entry.itemCount, std::optional<qint64>(4));
    // The catalog road decrypts nothing: the content is reachable only through the access context.
    EXPECT_FALSE(engine.openVault().activeDecryptedArchiveURL());
    EXPECT_FALSE(engine.openVault().activeExtractionURL());
    // Without a decrypted copy, this context is what later access to the content depends on, so it
    // has to point at the vault that was just opened.
    ASSERT_TRUE(engine.openVault().activeArchiveRecoveryContext());
    EXPECT_EQ(engine.openVault().activeArchiveRecoveryContext()->archiveURL, vault);
    EXPECT_TRUE(engine.openVault().hasActiveVaultContent());
    settle(engine);
    // Looked at again after settling, when background indexing has had its chance to write
    // something into the old folder.
    EXPECT_EQ(QDir(legacyFolder).entryList(QDir::Files), QStringList());
}

// In English every progress detail of an opening reads English, the first one too.
TEST_F(ArchiveEngineOpeningTest, EveryDetailOfTheOpeningReadsEnglish) {
    ArchiveEngine& engine = makeEngine();
    const QString vault = pack(sample(QStringLiteral("Kasa.nv")));
    // A named local, so it stays alive through the whole opening.
    const EnglishStringTable english;
    QStringList details;
    const QMetaObject::Connection watch =
        QObject::connect(&engine.operations(), &OperationController::progressDetailChanged, [&] {
            // The detail can also change to nothing, which is no text to judge and is left out.
            if (const std::optional<QString> detail = engine.operations().progressDetail()) details << *detail;
        });
    open(engine, vault, QStringLiteral("ana şifre"));
    // The lambda refers to the local list, so the connection must end before the list does.
    QObject::disconnect(watch);
    ASSERT_FALSE(details.isEmpty());
    EXPECT_EQ(details.first(), QStringLiteral("Checking the vault"));
    // The Turkish form of the first detail must not turn up at any point, not just be replaced by
    // the end.
    EXPECT_FALSE(details.contains(QStringLiteral("Kasa kontrol ediliyor")));
}

// Covers a vault that cannot be listed from a catalog: opening it leaves a decrypted archive and a
// preview folder on disk, which must last as long as the vault is open and no longer.
TEST_F(ArchiveEngineOpeningTest, DecryptionRoadKeepsItsWorkingArchiveAndFolderUntilTheVaultCloses) {
    ArchiveEngine& engine = makeEngine();
    // Removing the catalog from an ordinary vault is what forces the engine to decrypt the content
    // in order to list it.
    const QString bare = withoutCatalog(pack(sample(QStringLiteral("Kasa.nv"))));
    open(engine, bare, QStringLiteral("ana şifre"));
    // The alert is read only if the assertion fails, so a successful opening never dereferences an
    // empty optional.
    ASSERT_TRUE(engine.openVault().isPreviewMode()) << engine.operations().appAlert()->message.toStdString();
    ASSERT_TRUE(engine.openVault().activeDecryptedArchiveURL());
    ASSERT_TRUE(engine.openVault().activeExtractionURL());
    EXPECT_TRUE(QFileInfo(*engine.openVault().activeExtractionURL()).fileName().startsWith("preview-session-"));
    EXPECT_EQ(rootNames(engine), QStringList({"docs", "alpha.txt"}));
    settle(engine);
    // The working archive lets the index read the small text files.
    ASSERT_TRUE(engine.openVault().search().activeTextIndexSnapshot());
    EXPECT_EQ(engine.openVault().search().activeTextIndexSnapshot()->entries.size(), 4u);
    // The index stays in memory: no cache folder of an earlier version comes back on disk.
    EXPECT_FALSE(QFileInfo::exists(folder() + "/data/Nuvra/TextIndex"));

    // Copied before the lock, which clears the engine's own record of the path.
    const QString archive = *engine.openVault().activeDecryptedArchiveURL();
    engine.closing().lockVault();
    drainGeneralWorker(engine);
    EXPECT_FALSE(QFileInfo::exists(archive));
    // Reaches further than the check on the archive: the preview folder must be gone too.
    EXPECT_EQ(temporaryItems(), QStringList());
}

// Opens one vault twice with the same key file. The password alone decides which volume appears,
// and with it whether the key file is kept for later access.
TEST_F(ArchiveEngineOpeningTest, HiddenVolumeOpensWithoutTheKeyFileInItsContext) {
    ArchiveEngine& engine = makeEngine();
    const QString keyfile = QDir(folder()).filePath(QStringLiteral("anahtar.key"));
    testing::writeFile(keyfile, "anahtar");
    SingleVaultPackagingRequest r = sample(QStringLiteral("Gizli.nv"));
    r.keyfileURL = keyfile;
    // The hidden part holds other content under a password of its own, while the key file is set
    // for the vault.
    r.hiddenRoots = {m_top};
    r.hiddenPassword = testing::secret(QStringLiteral("gizli şifre"));
    const QString vault = pack(r);

    open(engine, vault, QStringLiteral("gizli şifre"), keyfile);
    ASSERT_TRUE(engine.openVault().isPreviewMode());
    EXPECT_TRUE(engine.openVault().isHiddenVolumeActive());
    EXPECT_EQ(engine.operations().statusMessage(), "Gizli hacim açıldı.");
    EXPECT_EQ(engine.openVault().archiveWarningMessage(),
              std::optional<QString>("Gizli bölüm açık. Bu bölüm ayrı şifreyle korunuyor."));
    ASSERT_TRUE(engine.openVault().activeArchiveRecoveryContext());
    // The key file was handed in, yet it must not be recorded for the hidden volume, whose own
    // password is enough to reach it again.
    EXPECT_FALSE(engine.openVault().activeArchiveRecoveryContext()->keyfileURL);
    // The summary repeats the warning, so the two texts have to change together.
    EXPECT_EQ(engine.operations().lastOperationSummary()->message, *engine.openVault().archiveWarningMessage());
    settle(engine);
    // Closes the hidden volume first, so that its flag and context cannot be mistaken for results
    // of the second opening.
    engine.closing().lockVault();

    // The main volume with the key file: the context keeps it.
    open(engine, vault, QStringLiteral("ana şifre"), keyfile);
    ASSERT_TRUE(engine.openVault().isPreviewMode());
    EXPECT_FALSE(engine.openVault().isHiddenVolumeActive());
    EXPECT_EQ(engine.openVault().activeArchiveRecoveryContext()->keyfileURL, std::optional<QString>(keyfile));
    settle(engine);
}

TEST_F(ArchiveEngineOpeningTest, KeyFileWithEmptyPasswordOpens) {
    ArchiveEngine& engine = makeEngine();
    const QString keyfile = QDir(folder()).filePath(QStringLiteral("yalnız.key"));
    testing::writeFile(keyfile, "yalnız anahtar");
    SingleVaultPackagingRequest r = sample(QStringLiteral("Anahtarlı.nv"));
    // Replaces the password that request() supplied, which leaves the key file as the only secret.
    r.password = SecureBytes();
    r.keyfileURL = keyfile;
    const QString vault = pack(r);

    // The empty password must be accepted as it is when a key file comes with it, and not be
    // refused as missing input.
    open(engine, vault, QString(), keyfile);
    ASSERT_TRUE(engine.openVault().isPreviewMode());
    EXPECT_EQ(rootNames(engine), QStringList({"docs", "alpha.txt"}));
    settle(engine);
}

// Uses three vaults in turn: one that stays open, an expired one that must not disturb it, and one
// with a future date to show that the refusal depends on the date.
TEST_F(ArchiveEngineOpeningTest, ExpiredVaultIsRefusedWithoutJobOrPromptAndLeavesTheOpenVault) {
    ArchiveEngine& engine = makeEngine();
    const QString open1 = pack(sample(QStringLiteral("Açık.nv")));
    open(engine, open1, QStringLiteral("ana şifre"));
    settle(engine);
    SingleVaultPackagingRequest r = sample(QStringLiteral("Eski.nv"));
    // One second in the past, so the vault has already expired when it is opened.
    r.expirationDate = Date::now().addingSeconds(-1);
    // Also asks for the device owner, so a prompt count of 0 proves that the expiry is checked
    // before anyone is asked.
    r.requiresBiometricUnlock = true;
    const QString expired = pack(r);
    int prompts = 0;
    // Would approve any request. The refusal that follows therefore cannot come from the device
    // owner.
    engine.deviceOwner().setCheck([&](std::function<void(bool)> reply) {
        ++prompts;
        reply(true);
    });

    open(engine, expired, QStringLiteral("ana şifre"));
    EXPECT_EQ(prompts, 0);
    ASSERT_TRUE(engine.operations().appAlert());
    EXPECT_EQ(engine.operations().appAlert()->title, "Süre Doldu");
    EXPECT_EQ(engine.operations().appAlert()->message, "Bu kasanın süresi dolmuş. İçerik artık açılamıyor.");
    EXPECT_EQ(engine.history().operationHistory().first().status, OperationHistoryEntry::Status::failed);
    EXPECT_EQ(engine.history().operationHistory().first().message, engine.operations().appAlert()->message);
    // No retry is queued, because opening the vault again later would meet the same date.
    EXPECT_TRUE(engine.recovery().recoveryJobs().isEmpty());
    EXPECT_EQ(engine.openVault().activeArchiveURL(), std::optional<QString>(open1));
    EXPECT_EQ(engine.operations().statusMessage(), "Bekleniyor...");

    // A date still ahead opens, after the device owner confirmed.
    r = sample(QStringLiteral("Yeni.nv"));
    // An hour ahead, far more than the test needs to reach the opening.
    r.expirationDate = Date::now().addingSeconds(3600);
    r.requiresBiometricUnlock = true;
    open(engine, pack(r), QStringLiteral("ana şifre"));
    // The counter stood at 0 after the expired vault, so this single prompt belongs to the present
    // opening.
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(engine.openVault().isPreviewMode());
    EXPECT_EQ(engine.openVault().archiveWarningMessage(),
              std::optional<QString>("Gerekirse sizden kimliğinizi doğrulamanız istenebilir."));
    settle(engine);
}

// Failures of the unlock itself (wrong password, refused device owner) queue a job that keeps no
// password; the retry asks again. A failure after the unlock keeps it.
TEST_F(ArchiveEngineOpeningTest, GeneralFailureDiscardsRecordsAlertsAndQueuesOneJobWithoutAWrongPassword) {
    ArchiveEngine& engine = makeEngine();
    const QString vault = pack(sample(QStringLiteral("Kasa.nv")));
    // The same failure twice: the history records both attempts, while the recovery list must
    // still hold a single job.
    for (int attempt = 0; attempt < 2; ++attempt) {
        open(engine, vault, QStringLiteral("yanlış"));
        ASSERT_TRUE(engine.operations().appAlert());
        EXPECT_EQ(engine.operations().appAlert()->title, "Kasa açılamadı");
        EXPECT_EQ(engine.operations().statusMessage(), "Bekleniyor...");
        EXPECT_FALSE(engine.operations().isProcessing());
    }
    EXPECT_EQ(engine.history().operationHistory().size(), 2);
    EXPECT_EQ(engine.history().operationHistory().first().title, "Kasa açılamadı");
    ASSERT_EQ(engine.recovery().recoveryJobs().size(), 1);
    const RecoveryJobRecord& job = engine.recovery().recoveryJobs().first()->record();
    EXPECT_EQ(job.kind, RecoveryJobKind::opening);
    // The key is built from the vault's path. A second failure on the same vault therefore meets
    // the existing job instead of adding another.
    EXPECT_EQ(job.dedupeKey, "open:" + vault);
    EXPECT_EQ(job.title, "Kasayı yeniden aç");
    const auto* access = job.payload.get<RecoveryArchiveAccessPayload>();
    // The lookup gives a null pointer when the payload is of another kind, so the test stops here
    // before reading through it.
    ASSERT_NE(access, nullptr);
    EXPECT_FALSE(access->secretAccount) << "a wrong password was kept for the retry";
    EXPECT_EQ(temporaryItems(), QStringList());
}

// The refused vault's hint is not the open vault's: what the toolbar and the hero show stays the open one's.
TEST_F(ArchiveEngineOpeningTest, RefusedDeviceOwnerKeepsTheListedVaultWithItsOwnHintButNoPassword) {
    ArchiveEngine& engine = makeEngine();
    const QString first = pack(sample(QStringLiteral("Birinci.nv")));
    open(engine, first, QStringLiteral("ana şifre"));
    settle(engine);
    SingleVaultPackagingRequest r = sample(QStringLiteral("Korumalı.nv"));
    // Different from the first vault's "ipucu", so a hint taken over from the refused vault would
    // be noticed.
    r.hint = QStringLiteral("korumalı ipucu");
    r.requiresBiometricUnlock = true;
    const QString guarded = pack(r);
    // Answers no at once, so the opening fails although its password is right.
    engine.deviceOwner().setCheck([](std::function<void(bool)> reply) { reply(false); });

    open(engine, guarded, QStringLiteral("ana şifre"));
    EXPECT_EQ(engine.openVault().loadedSecurityHint(), std::optional<QString>("ipucu"));
    EXPECT_EQ(engine.openVault().activeArchiveURL(), std::optional<QString>(first));
    EXPECT_EQ(engine.operations().appAlert()->title, "Kasa açılamadı");
    // Only the beginning is compared, which leaves the rest of the message free to change.
    EXPECT_TRUE(engine.operations().appAlert()->message.startsWith("Kimlik doğrulaması tamamlanamadı."))
        << engine.operations().appAlert()->message.toStdString();
    ASSERT_EQ(engine.recovery().recoveryJobs().size(), 1);
    // The password was correct, yet it is not stored: the unlock as a whole did not succeed.
    EXPECT_FALSE(engine.recovery().recoveryJobs().first()->record().payload.get<RecoveryArchiveAccessPayload>()->secretAccount);
}

// Dismissing the device-owner prompt is the person's choice: it ends as a cancel, with nothing to warn
// about, nothing to retry and no failure in the history; the vault open before stays open.
TEST_F(ArchiveEngineOpeningTest, ACancelledDeviceOwnerPromptIsACancelNotAFailure) {
    ArchiveEngine& engine = makeEngine();
    const QString first = pack(sample(QStringLiteral("Birinci.nv")));
    open(engine, first, QStringLiteral("ana şifre"));
    settle(engine);
    SingleVaultPackagingRequest r = sample(QStringLiteral("Korumalı.nv"));
    r.requiresBiometricUnlock = true;
    const QString guarded = pack(r);
    // Taken after the first vault has settled. Its own history entry and any working files are
    // part of the baseline, so a difference later can only come from the cancelled opening.
    const qsizetype historyBefore = engine.history().operationHistory().size();
    const QStringList temporaryBefore = temporaryItems();
    QList<DeviceOwnerRequest> prompts;
    // This form of the check receives the request and can answer `cancelled`, which the yes-or-no
    // form used above cannot tell apart from a refusal.
    engine.deviceOwner().setCheck([&](const DeviceOwnerRequest& request, std::function<void(DeviceOwnerAnswer)> reply) {
        prompts.append(request);
        reply(DeviceOwnerAnswer::cancelled);
    });

    open(engine, guarded, QStringLiteral("ana şifre"));
    // The prompt names the vault it opens.
    EXPECT_EQ(prompts, (QList<DeviceOwnerRequest>{{DeviceOwnerPurpose::openVault, QStringLiteral("Korumalı.nv")}}));
    // The message is read only when an alert exists, since the streamed part is evaluated on
    // failure alone.
    EXPECT_FALSE(engine.operations().appAlert()) << engine.operations().appAlert()->message.toStdString();
    EXPECT_EQ(engine.operations().statusMessage(), "İşlem iptal edildi.");
    EXPECT_FALSE(engine.operations().isProcessing());
    EXPECT_EQ(engine.history().operationHistory().size(), historyBefore);
    EXPECT_TRUE(engine.recovery().recoveryJobs().isEmpty());
    EXPECT_EQ(engine.openVault().activeArchiveURL(), std::optional<QString>(first));
    EXPECT_TRUE(engine.openVault().isPreviewMode());
    // Compared with the baseline and not with an empty list, because the first vault is still open
    // and may keep files of its own.
    EXPECT_EQ(temporaryItems(), temporaryBefore);
    settle(engine);
}

// Tests both sides of the boundary: 25,000 entries open, 25,001 are refused as a whole and not cut
// down to the limit.
TEST_F(ArchiveEngineOpeningTest, ManifestAtTheLimitOpensAndOnePastItShowsNothing) {
    ArchiveEngine& engine = makeEngine();
    const QString atLimit = craftedCatalogVault(QStringLiteral("Sınırda.nv"), 25'000);
    open(engine, atLimit, QStringLiteral("ana şifre"));
    ASSERT_TRUE(engine.openVault().isPreviewMode());
    EXPECT_EQ(engine.openVault().previewItems().size(), 25'000);
    // The crafted names contain no folders, so the tree has as many roots as the list has items.
    EXPECT_EQ(engine.openVault().archiveTree().size(), 25'000);
    settle(engine);
    // A refused opening leaves an open vault in place, so without this lock the 25,000 items would
    // still be listed and the checks for emptiness below would fail.
    engine.closing().lockVault();

    const QString past = craftedCatalogVault(QStringLiteral("Aşkın.nv"), 25'001);
    open(engine, past, QStringLiteral("ana şifre"));
    EXPECT_FALSE(engine.openVault().isPreviewMode());
    EXPECT_TRUE(engine.openVault().previewItems().isEmpty());
    EXPECT_TRUE(engine.openVault().filteredPreviewItems().isEmpty());
    EXPECT_EQ(engine.operations().appAlert()->title, "Kasa açılamadı");
    EXPECT_EQ(temporaryItems(), QStringList());
}

// Puts the same deep JSON in the two places an opening reads: the catalog of one vault, and the
// manifest inside the archive of another that has no catalog.
TEST_F(ArchiveEngineOpeningTest, DeeplyNestedDocumentsAreRefusedAndLeaveNoWorkingFiles) {
    ArchiveEngine& engine = makeEngine();
    // Nested 100,000 levels deep, so a parser that called itself once for each level would risk
    // running out of stack.
    const QByteArray deep = test::nestedJson(100'000, true);
    const QString manifestOnly = QDir(folder()).filePath(QStringLiteral("deep.zip"));
    // A real zip whose manifest is the deep document, so the second vault can be decrypted and the
    // refusal has to come from reading the manifest.
    ziptest::writeZipItems(manifestOnly, {{QString::fromLatin1(VaultSidecarNames::manifestFileName), deep}});
    const QString deepCatalog = QDir(folder()).filePath(QStringLiteral("DerinKatalog.nv"));
    // The content is not a real zip; the catalog is what this vault puts to the test.
    testing::writeVaultWithCatalog(deepCatalog, QByteArray("zip"), QStringLiteral("ana şifre"), deep);
    const QString deepManifest = QDir(folder()).filePath(QStringLiteral("DerinManifest.nv"));
    testing::writeVaultWithoutCatalog(deepManifest, testing::readFile(manifestOnly), QStringLiteral("ana şifre"));

    for (const QString& vault : {deepCatalog, deepManifest}) {
        SCOPED_TRACE(vault.toStdString());
        open(engine, vault, QStringLiteral("ana şifre"));
        EXPECT_FALSE(engine.openVault().isPreviewMode());
        ASSERT_TRUE(engine.operations().appAlert());
        EXPECT_EQ(engine.operations().appAlert()->title, "Kasa açılamadı");
        // Checked after each vault, so leftovers are reported under the vault that caused them.
        EXPECT_EQ(temporaryItems(), QStringList());
    }
}

// Sets the five inputs directly, without opening a vault, to pin down the rule: a decrypted
// archive or an extraction folder is enough alone; otherwise preview mode, the vault's path and
// the access context are needed together.
TEST_F(ArchiveEngineOpeningTest, ActiveVaultContentTruthTable) {
    ArchiveEngine& engine = makeEngine();
    struct Case {
        bool decrypted, extracted, preview, url, context, expected;
    };
    // The first row has nothing set, the next two have one working file each, the fourth has the
    // full trio, and the last three each leave out one of the trio: the context, the path, then
    // preview mode.
    const Case cases[] = {
        {false, false, false, false, false, false}, {true, false, false, false, false, true},
        {false, true, false, false, false, true},   {false, false, true, true, true, true},
        {false, false, true, true, false, false},   {false, false, true, false, true, false},
        {false, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.decrypted << c.extracted << c.preview << c.url << c.context);
        // Each row sets all five inputs, including the empty ones, so nothing carries over from
        // the row before. The paths are made up; only their presence matters.
        engine.openVault().setActiveDecryptedArchive(c.decrypted ? std::optional<QString>("/tmp/a.zip") : std::nullopt);
        engine.openVault().setActiveExtractionFolder(c.extracted ? std::optional<QString>("/tmp/b") : std::nullopt);
        OpenVaultControllerTestPeer::setIsPreviewMode(engine.openVault(), c.preview);
        OpenVaultControllerTestPeer::setActiveArchiveURL(engine.openVault(),
                                                         c.url ? std::optional<QString>("/tmp/k.nv") : std::nullopt);
        engine.openVault().setActiveArchiveRecoveryContext(
            c.context ? std::optional<VaultAccessContext>(VaultAccessContext{"/tmp/k.nv", std::nullopt, {}})
                      : std::nullopt);
        EXPECT_EQ(engine.openVault().hasActiveVaultContent(), c.expected);
    }
    // Leaves the engine without a made-up path registered as a working file, whichever row happens
    // to come last.
    engine.openVault().setActiveDecryptedArchive(std::nullopt);
    engine.openVault().setActiveExtractionFolder(std::nullopt);
}

}  // namespace
}  // namespace nuvra

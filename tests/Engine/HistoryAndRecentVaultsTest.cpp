/*
 * Exercises the operation history, the notification derived from a history entry, the list of
 * recent vaults, and what happens when an item of either list is opened. Both lists run newest
 * first and are saved as JSON in the settings store. The engines of a test share that store, so a
 * further makeEngine() stands for the next run of the program and shows what was saved. Opening a
 * vault is observed through the session's pendingOpenURL, while files opened, revealed or copied
 * are caught by a RecordingWorkspace.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include "Engine/Session/SessionController.h"
#include "Core/JsonCodec.h"
#include "Engine/Desktop/CompletionNotification.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/EngineFixture.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/RecordingWorkspace.h"
#include "Platform/SecurityScopedBookmark.h"
#include "support/OpenVaultControllerTestPeer.h"

namespace nuvra {
namespace {

using Kind = OperationSummary::Kind;
using Status = OperationHistoryEntry::Status;
using testing::EngineFixture;
using testing::RecordingWorkspace;

// Adds real files below the fixture's folder and direct access to the stored list, so a test can
// tell what the engine shows from what was saved.
class HistoryAndRecentVaultsTest : public EngineFixture {
protected:
    // Creates missing parent folders, so names such as "v/a.nv" work. A file already at the path
    // is overwritten.
    QString file(const QString& name, const QByteArray& contents = "x") {
        const QString path = QDir(folder()).filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(contents);
        return path;
    }

    // Reads the store and not an engine. A key that was never written counts as an empty list.
    std::vector<RecentVault> storedRecents() {
        const auto data = store().bytesValue("recentVaults");
        if (!data) return {};
        return json::decode<std::vector<RecentVault>>(json::parse(*data));
    }

    // An engine that already exists follows this setting too: one test switches it on after
    // building its engine.
    void remember(bool on) { store().setValue("rememberRecentVaults", on); }
};

TEST_F(HistoryAndRecentVaultsTest, KeepsTheNewestFortyEntriesAndStoresThem) {
    ArchiveEngine& engine = makeEngine();
    // One entry more than the list holds. The messages are the numbers 1 to 41, so "1" falls out
    // and the list runs from "41" down to "2".
    for (int i = 1; i <= 41; ++i)
        engine.history().recordHistory(Kind::extracted, Status::succeeded, "Çıkarıldı", QString::number(i), std::nullopt);

    ASSERT_EQ(engine.history().operationHistory().size(), 40);
    EXPECT_EQ(engine.history().operationHistory().first().message, "41");
    EXPECT_EQ(engine.history().operationHistory().last().message, "2");
    const auto stored =
        json::decode<std::vector<OperationHistoryEntry>>(json::parse(*store().bytesValue("operationHistory")));
    ASSERT_EQ(stored.size(), 40u);
    EXPECT_EQ(stored.front().message, "41");

    // A later run reads the same list back, unchanged.
    EXPECT_EQ(makeEngine().history().operationHistory(), engine.history().operationHistory());
}

TEST_F(HistoryAndRecentVaultsTest, CompletionNotificationFollowsTheEntry) {
    struct Case {
        const char* name;
        Kind kind;
        Status status;
        std::optional<QString> path;
        // Three cases: "-" expects no notification, nullopt expects one without a category, and
        // other text is the category expected.
        std::optional<QString> category;  // "-" when nothing is announced
        // Whether a job to retry the operation was queued. In the table this is what separates
        // "nuvra.failed" from the plainer outcomes of a failure.
        bool retryQueued = false;
    };
    // A successful opening is the one row that stays silent, although it has a path. A failure
    // with a queued retry gets "nuvra.failed"; without one the path decides between "nuvra.path"
    // and no category.
    const Case cases[] = {
        {"successful opening", Kind::opened, Status::succeeded, "/k/a.nv", "-"},
        {"failed opening", Kind::opened, Status::failed, "/k/a.nv", "nuvra.failed", true},
        {"created vault", Kind::created, Status::succeeded, "/k/a.nv", "nuvra.created"},
        {"report", Kind::reported, Status::succeeded, "/k/r.md", "nuvra.report"},
        {"failed report", Kind::reported, Status::failed, "/k/r.md", "nuvra.failed", true},
        {"extraction with a path", Kind::extracted, Status::succeeded, "/k/out", "nuvra.path"},
        {"comparison without a path", Kind::compared, Status::succeeded, std::nullopt, std::nullopt},
        // Nothing to retry: a failure with a file is shown, one without is plain.
        {"failed comparison without a job", Kind::compared, Status::failed, "/k/b.nv", "nuvra.path"},
        {"failed creation without a job", Kind::created, Status::failed, "/k/a.nv", "nuvra.path"},
        {"failed opening without a job or a path", Kind::opened, Status::failed, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OperationHistoryEntry entry;
        entry.kind = c.kind;
        entry.status = c.status;
        entry.title = "Başlık";
        entry.message = "İleti";
        entry.path = c.path;
        const auto notification = completionNotification(entry, c.retryQueued);
        // An empty optional does not equal "-", so rows without a category go on to the checks
        // below.
        if (c.category == QString("-")) {
            EXPECT_FALSE(notification);
            continue;
        }
        ASSERT_TRUE(notification);
        EXPECT_EQ(notification->categoryIdentifier, c.category);
        EXPECT_EQ(notification->title, "Başlık");
        // The path follows the message on a line of its own, as in "İleti\n/k/a.nv". Without a
        // path there is no trailing line break.
        EXPECT_EQ(notification->body, c.path ? "İleti\n" + *c.path : QString("İleti"));
        EXPECT_EQ(notification->userInfo.value("kind").toString(), rawValue(c.kind));
        EXPECT_EQ(notification->userInfo.value("status").toString(), rawValue(c.status));
        // Without a path the key is absent, not present with an empty value.
        EXPECT_EQ(notification->userInfo.contains("path"), c.path.has_value());
        if (c.path) EXPECT_EQ(notification->userInfo.value("path").toString(), *c.path);
    }
}

TEST_F(HistoryAndRecentVaultsTest, RemembersTenVaultsOncePerPathOnlyWhenAllowed) {
    ArchiveEngine& engine = makeEngine();
    const QString first = file("v/0.nv");
    // With the setting never switched on, the call must neither change the list nor create the key
    // in the store.
    engine.history().rememberRecentVault(first);
    EXPECT_TRUE(engine.history().recentVaults().isEmpty());
    EXPECT_FALSE(store().contains("recentVaults"));

    remember(true);
    // Eleven files, 0.nv to 10.nv, for ten places: 0.nv, the oldest, is dropped, which leaves
    // 10.nv first and 1.nv last.
    for (int i = 0; i < 11; ++i) engine.history().rememberRecentVault(file(QString("v/%1.nv").arg(i)));
    ASSERT_EQ(engine.history().recentVaults().size(), 10);
    EXPECT_EQ(engine.history().recentVaults().first().name, "10.nv");
    EXPECT_EQ(engine.history().recentVaults().last().name, "1.nv");

    // A copy, not a reference, because the next call rearranges the list. Index 3 is 7.nv,
    // counting down from 10.nv.
    const RecentVault before = engine.history().recentVaults()[3];
    engine.history().rememberRecentVault(before.path);
    ASSERT_EQ(engine.history().recentVaults().size(), 10);
    EXPECT_EQ(engine.history().recentVaults().first().path, before.path);
    // Not strictly greater: both calls may fall on the same tick of the clock.
    EXPECT_GE(engine.history().recentVaults().first().openedAt, before.openedAt);
    EXPECT_EQ(engine.history().recentVaults().count(engine.history().recentVaults().first()), 1);
    EXPECT_EQ(storedRecents().size(), 10u);
    EXPECT_EQ(storedRecents().front().path, before.path);

    // Switched off: the next run shows none, and the stored list stays.
    remember(false);
    // Turning the setting off hides the list from a new engine but does not erase it, so the ten
    // stored entries must still be there.
    EXPECT_TRUE(makeEngine().history().recentVaults().isEmpty());
    EXPECT_EQ(storedRecents().size(), 10u);
}

TEST_F(HistoryAndRecentVaultsTest, LoadingFindsVaultsByBookmarkAndDropsMovedOnes) {
    remember(true);
    const QString kept = file("v/kept.nv");
    const QString moved = file("v/moved.nv");
    const QString replaced = file("v/replaced.nv");
    const QString unbookmarked = file("v/plain.nv");
    // A fixed time, so the test can tell that loading keeps openedAt and does not set it to now.
    const Date when = Date::fromUnixSeconds(1'700'000'000);
    // The bookmarks have to be made here, while each file is still in its place; the renames below
    // are what they are tested against. The last entry names a file that never existed.
    std::vector<RecentVault> stored{
        {kept, "kept.nv", when, SecurityScopedBookmark::create(kept)},
        {moved, "moved.nv", when, SecurityScopedBookmark::create(moved)},
        {replaced, "replaced.nv", when, SecurityScopedBookmark::create(replaced)},
        {unbookmarked, "plain.nv", when, std::nullopt},
        {QDir(folder()).filePath("v/gone.nv"), "gone.nv", when, std::nullopt},
    };
    // Written straight to the store before the engine is built, as an earlier run would have left
    // it.
    store().setValue("recentVaults", json::serialize(json::encode(stored)));

    // Moved away; and another file put where one was (its bookmark is stale then).
    ASSERT_TRUE(QFile::rename(moved, QDir(folder()).filePath("elsewhere.nv")));
    // (The old one kept aside, so that the new file cannot reuse its inode.)
    ASSERT_TRUE(QFile::rename(replaced, QDir(folder()).filePath("aside.nv")));
    file("v/replaced.nv", "another file");

    ArchiveEngine& engine = makeEngine();
    // Two of the five remain, in their stored order. Nothing is left at the paths of moved.nv and
    // gone.nv, and the file now at replaced.nv is not the one its bookmark was made for.
    ASSERT_EQ(engine.history().recentVaults().size(), 2);
    EXPECT_EQ(engine.history().recentVaults()[0].path, kept);
    EXPECT_EQ(engine.history().recentVaults()[0].bookmarkData, stored[0].bookmarkData);
    EXPECT_EQ(engine.history().recentVaults()[1].path, unbookmarked);
    EXPECT_EQ(engine.history().recentVaults()[1].openedAt, when);
    EXPECT_TRUE(engine.history().recentVaults()[1].bookmarkData);  // gained one
    // The cleaned list is saved back, with the dropped entries gone and the new bookmark included.
    // The engine's list is copied into a vector only so that the two can be compared.
    EXPECT_EQ(storedRecents(), std::vector<RecentVault>(engine.history().recentVaults().cbegin(),
                                                        engine.history().recentVaults().cend()));

    // An unchanged list is not written again at the next start.
    QSignalSpy writes(&store(), &SettingsStore::changed);
    // The spy has to exist before this engine does, since the writes in question would happen
    // while it starts.
    makeEngine();
    // The first argument of the signal is the key. Other settings may be written at the start;
    // only the vault list must stay untouched.
    for (const QList<QVariant>& write : writes) EXPECT_NE(write.value(0).toString(), "recentVaults");
}

TEST_F(HistoryAndRecentVaultsTest, OpeningARecentVaultWhoseFileWentDropsIt) {
    remember(true);
    ArchiveEngine& engine = makeEngine();
    const QString there = file("v/a.nv");
    const QString going = file("v/b.nv");
    engine.history().rememberRecentVault(there);
    engine.history().rememberRecentVault(going);

    // The newest comes first, so index 1 is a.nv, remembered before b.nv.
    engine.history().openRecentVault(engine.history().recentVaults()[1]);
    EXPECT_EQ(engine.session().pendingOpenURL(), there);

    ASSERT_TRUE(QFile::remove(going));
    // Index 0 is still b.nv, because asking to open a.nv did not move it to the front. With its
    // file gone, b.nv leaves the list and the pending path stays at a.nv.
    engine.history().openRecentVault(engine.history().recentVaults()[0]);
    EXPECT_EQ(engine.session().pendingOpenURL(), there);
    ASSERT_EQ(engine.history().recentVaults().size(), 1);
    EXPECT_EQ(engine.history().recentVaults()[0].path, there);
}

TEST_F(HistoryAndRecentVaultsTest, OpeningAHistoryEntryOpensRevealsOrSays) {
    ArchiveEngine& engine = makeEngine();
    RecordingWorkspace workspace;
    // From here on, opening and revealing are recorded and do not reach the desktop.
    engine.workspace().use(&workspace);
    // Only the kind and the path vary between the entries; the other fields keep their defaults.
    const auto entry = [](Kind kind, std::optional<QString> path) {
        OperationHistoryEntry e;
        e.kind = kind;
        e.path = std::move(path);
        return e;
    };

    engine.history().openHistoryEntry(entry(Kind::created, std::nullopt));
    EXPECT_EQ(engine.operations().appAlert()->message, "Bu kayıt açılabilir bir yol içermiyor.");
    // A path to a missing file gets a message different from that of an entry with no path at all.
    engine.history().openHistoryEntry(entry(Kind::created, QDir(folder()).filePath("yok.nv")));
    EXPECT_EQ(engine.operations().appAlert()->title, "Geçmiş Kaydı");
    EXPECT_EQ(engine.operations().appAlert()->message, "Bu öğe artık bulunduğu konumda yok.");

    // The extension is in capitals and the content is a single "x", so the name alone, whatever
    // its case, makes this a vault to open.
    const QString vault = file("k/kasa.NV");
    engine.history().openHistoryEntry(entry(Kind::opened, vault));
    EXPECT_EQ(engine.session().pendingOpenURL(), vault);

    // A picture without a vault header is revealed once the worker has looked; a report is opened; a
    // folder of extracted items is opened as a folder.
    const QString picture = file("k/resim.png", "\x89PNG\r\n\x1a\n not a vault");
    const QString report = file("k/rapor.md", "# Rapor");
    const QString extracted = QDir(folder()).filePath("k/cikti");
    QDir().mkpath(extracted);
    engine.history().openHistoryEntry(entry(Kind::healthChecked, picture));
    engine.history().openHistoryEntry(entry(Kind::reported, report));
    engine.history().openHistoryEntry(entry(Kind::extracted, extracted));
    // Only the picture needs a wait, as its content is looked at on a worker. The report and the
    // folder are then checked without one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return workspace.revealed.size() == 1; }, 60'000));
    EXPECT_EQ(workspace.revealed, QStringList{picture});
    EXPECT_EQ(workspace.opened, (QStringList{report, extracted}));
    // Still the vault from before: none of the three entries was taken for a vault.
    EXPECT_EQ(engine.session().pendingOpenURL(), vault);
}

TEST_F(HistoryAndRecentVaultsTest, RevealAndCopyActOnlyOnAnOpenVault) {
    ArchiveEngine& engine = makeEngine();
    RecordingWorkspace workspace;
    engine.workspace().use(&workspace);
    // Kept for comparison, so the test shows that neither call says anything while no vault is
    // open.
    const QString status = engine.operations().statusMessage();
    engine.session().copyActiveVaultPath();
    engine.session().revealActiveVaultInFinder();
    EXPECT_EQ(engine.operations().statusMessage(), status);
    EXPECT_TRUE(workspace.copied.isEmpty());
    EXPECT_TRUE(workspace.revealed.isEmpty());

    // Sets only the path of the open vault. Nothing is decrypted, and the file need not exist,
    // because copying and revealing just pass the path on.
    OpenVaultControllerTestPeer::setActiveArchiveURL(engine.openVault(), std::optional<QString>("/k/a.nv"));
    engine.session().copyActiveVaultPath();
    engine.session().revealActiveVaultInFinder();
    EXPECT_EQ(workspace.copied, QStringList{"/k/a.nv"});
    EXPECT_EQ(workspace.revealed, QStringList{"/k/a.nv"});
    // Revealing came after copying, so this also shows that it leaves the status message alone.
    EXPECT_EQ(engine.operations().statusMessage(), "Arşiv yolu panoya kopyalandı.");
}

}  // namespace
}  // namespace nuvra

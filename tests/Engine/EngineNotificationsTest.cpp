/*
 * Checks which history entries become desktop notifications, which buttons they carry and what a
 * reply to them does. An entry travels from the history or the operation runner through the
 * notification controller to a mock daemon on a private bus, where the tests read the logged
 * Notify calls. Replies go the other way as ActionInvoked signals and end in a recording
 * workspace, the session's pending path or an alert. The mock's log is not cleared within a test,
 * so counts grow from step to step. The fixture holds the state shared by these paths: the
 * setting, the foreground flag and the workspace.
 */
#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QTest>

#include "Engine/Desktop/HistoryController.h"
#include "Engine/Desktop/NotificationController.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpeningFixture.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/RecordingWorkspace.h"
#include "Engine/RecoveryQueue/RecoveryJobQueue.h"
#include "Engine/Session/SessionController.h"
#include "Platform/DesktopNotifications.h"
#include "support/DBusMockSession.h"

namespace nuvra {
namespace {

using Kind = OperationSummary::Kind;
using Status = OperationHistoryEntry::Status;
using testing::RecordingWorkspace;

// The mock owns this bus name. The owner's signals are told from a stranger's by that ownership,
// since both carry the same path, interface and member.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
constexpr int kNotificationWaitMs = 30'000;  // python3-dbusmock answers slowly on a busy machine

// An engine that posts through python3-dbusmock's notification daemon on a private bus, with the
// application in the background unless a test brings it to the front.
class EngineNotificationsTest : public testing::OpeningFixture {
protected:
    // The base SetUp comes first because it creates the store that makeEngine and the setting
    // below need. The bus must run before the mock can join it. A failed ASSERT here keeps
    // GoogleTest from running the test body.
    void SetUp() override {
        OpeningFixture::SetUp();
        ASSERT_TRUE(m_bus.isRunning()) << "dbus-daemon did not start";
        // The daemon declares body-markup, so the body is read as markup; this is why the tests
        // expect "&amp;" in it, while the title stays as written.
        m_mock = std::make_unique<DBusMock>(
            m_bus, kService,
            dbusMockTemplate(QStringLiteral("notification_daemon"), R"({"capabilities": "body body-markup actions"})"));
        ASSERT_TRUE(m_mock->isRunning()) << "python3-dbusmock did not start (scripts/setup.sh installs it)";
        m_center = std::make_unique<DesktopNotifications>(m_bus.connect(QStringLiteral("app")));
        // The hook reads m_active at each call, so a test can move the application to the front
        // and back by setting the member.
        engineHooks().setApplicationActive([this] { return m_active; });
        m_engine = &makeEngine();
        // The engine gets plain pointers to the center and the workspace. EngineFixture's TearDown
        // destroys the engines before the members of this class go, so the pointers outlive their
        // use.
        m_engine->notifications().setNotificationCenter(m_center.get());
        m_engine->workspace().use(&m_workspace);
        m_engine->notifications().registerNotificationCategories();
        // The setting has to be switched on: tests that remove the key get no completion
        // notifications.
        store().setValue("showCompletionNotifications", true);
    }

    // Each item is the argument list of one Notify call. The tests index it by the protocol's
    // order: 3 is the title, 4 the body and 5 the actions.
    QList<QVariantList> notifies() { return m_mock->calls(kPath, QStringLiteral("Notify")); }

    // Waits until `count` notifications were posted, then a little longer for any that should not come.
    QList<QVariantList> posted(qsizetype count) {
        // Waits for at least `count` and returns everything logged, surplus included. Callers
        // therefore compare the size exactly to catch a notification that should not have come.
        EXPECT_TRUE(QTest::qWaitFor([&] { return notifies().size() >= count; }, kNotificationWaitMs));
        QTest::qWait(100);
        return notifies();
    }

    // The mock emits the signal itself, so it comes from the connection that owns the service
    // name. The signature "us" stands for the unsigned id and the action string.
    void fromOwner(uint id, const QString& action) {
        ASSERT_TRUE(
            m_mock->emitSignal(kPath, kService, QStringLiteral("ActionInvoked"), QStringLiteral("us"), {id, action}));
    }

    // Sends the same signal from a second connection that does not own the service name, so the
    // sender is the one difference from fromOwner.
    void fromStranger(uint id, const QString& action) {
        QDBusConnection stranger = m_bus.connect(QStringLiteral("stranger"));
        QDBusMessage spoof = QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
        spoof << id << action;
        ASSERT_TRUE(stranger.send(spoof));
        // A round trip on the same connection: the bus handles a connection's messages in order,
        // so by the time this answer arrives the signal has been handled. It also shows that the
        // mock still holds the name.
        ASSERT_TRUE(stranger.interface()->isServiceRegistered(kService).value());  // passed on by now
    }

    // Declared first and so destroyed last, after the mock and the center that are connected to
    // it.
    PrivateBus m_bus;
    std::unique_ptr<DBusMock> m_mock;
    std::unique_ptr<DesktopNotifications> m_center;
    RecordingWorkspace m_workspace;
    // Not owned; the base fixture keeps the engine and destroys it.
    ArchiveEngine* m_engine = nullptr;
    bool m_active = false;
};

// The actions are a flat list of identifier and label pairs. A call with too few arguments gives
// an invalid variant here, and so an empty list.
QStringList actionsOf(const QVariantList& notify) { return qdbus_cast<QStringList>(notify.value(5)); }

TEST_F(EngineNotificationsTest, HistoryEntriesAnnounceThemselvesByCategory) {
    struct Row {
        Kind kind;
        Status status;
        // Without a path the entry has nothing to show, so its row expects no file manager button.
        std::optional<QString> path;
        bool jobQueued;  // an opening job about the path waits in the queue
        QStringList actions;
    };
    const Row rows[] = {
        {Kind::created,
         Status::succeeded,
         "/k/a.nv",
         false,
         {"nuvra.openArchive", "Kasayı Aç", "nuvra.showInFinder", "Dosya Yöneticisinde Göster"}},
        {Kind::reported,
         Status::succeeded,
         "/k/r.md",
         false,
         {"nuvra.openReport", "Raporu Aç", "nuvra.showInFinder", "Dosya Yöneticisinde Göster"}},
        {Kind::extracted, Status::succeeded, "/k/out", false, {"nuvra.showInFinder", "Dosya Yöneticisinde Göster"}},
        {Kind::opened,
         Status::failed,
         "/k/a.nv",
         true,
         {"nuvra.retryRecovery", "Tekrar Dene", "nuvra.showInFinder", "Dosya Yöneticisinde Göster"}},
        // No job of its kind to retry: the failure offers none.
        {Kind::compared, Status::failed, "/k/a.nv", true, {"nuvra.showInFinder", "Dosya Yöneticisinde Göster"}},
        {Kind::compared, Status::succeeded, std::nullopt, false, {}},
    };
    // Counts over the whole table, because the mock keeps the earlier calls: the first row waits
    // for 1 notification and the sixth for 6.
    qsizetype expected = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(rawValue(row.kind).toStdString());
        // Two rows ask for a queued job, but the first one's job is still there for the second, so
        // it is added once. The second row is a failed comparison, and an opening job about the
        // same path does not give it a retry.
        if (row.jobQueued && m_engine->recovery().recoveryJobs().isEmpty())
            m_engine->recoveryQueue().enqueueRecoveryJob(
                {"E1", RecoveryJobKind::opening, "Kasayı yeniden aç", "a.nv", *row.path, Date::now(),
                 "open:" + *row.path,
                 RecoveryJobPayload::opening(
                     RecoveryJobQueue::makeRecoveryArchiveAccessWithoutSecret(*row.path, std::nullopt))});
        m_engine->history().recordHistory(row.kind, row.status, "Kasa <hazır>", "İşlem & tamam", row.path);
        const auto calls = posted(++expected);
        ASSERT_EQ(calls.size(), expected);
        const QVariantList& notify = calls.last();
        EXPECT_EQ(notify[3].toString(), "Kasa <hazır>");
        // The message is escaped, and a path follows on a line of its own. Without a path there is
        // no trailing line break.
        EXPECT_EQ(notify[4].toString(), row.path ? "İşlem &amp; tamam\n" + *row.path : QString("İşlem &amp; tamam"));
        // The unlabelled "default" pair leads each list, so even an entry without buttons can be
        // clicked.
        EXPECT_EQ(actionsOf(notify), QStringList({"default", ""}) + row.actions);
    }

    // A successful opening is recorded, never announced; nor anything while the window is in front,
    // nor with the setting off; a silent entry neither.
    m_engine->history().recordHistory(Kind::opened, Status::succeeded, "Açıldı", "", "/k/a.nv");
    // From here each entry is held back for a reason of its own, and the flag is set back at once
    // so that the next entry does not pass for this one's reason.
    m_active = true;
    m_engine->history().recordHistory(Kind::created, Status::succeeded, "Oluşturuldu", "", "/k/a.nv");
    m_active = false;
    m_engine->history().recordHistory(Kind::created, Status::succeeded, "Oluşturuldu", "", "/k/a.nv", std::nullopt,
                                      std::nullopt, HistoryNotice::silent);
    store().remove("showCompletionNotifications");
    m_engine->history().recordHistory(Kind::created, Status::succeeded, "Oluşturuldu", "", "/k/a.nv");
    // The expected count is still 6, so posted returns after its short extra wait and any of the
    // four held-back entries would show as a surplus.
    EXPECT_EQ(posted(expected).size(), expected);
    // Six rows and the four unannounced entries: being held back from the desktop does not keep an
    // entry out of the history.
    EXPECT_EQ(m_engine->history().operationHistory().size(), 10);
    EXPECT_EQ(m_engine->notifications().notificationPermissionState(), NotificationPermissionState::authorized);
}

TEST_F(EngineNotificationsTest, AnOperationsEndingAnnouncesItsEntryUnlessSilent) {
    OperationRunner& runner = m_engine->runner();
    const OperationStart start{QStringLiteral("Dışa aktarılıyor...")};
    // Builds an ending whose history entry differs in title and notice alone, so the notice is
    // what decides between the two runs.
    const auto ending = [](const QString& title, HistoryNotice notice) {
        return OperationEnding::succeeded(QStringLiteral("Dışa aktarıldı."),
                                          {Kind::extracted, Status::succeeded, title, "İşlem tamam",
                                           QStringLiteral("/k/out"), std::nullopt, std::nullopt, notice});
    };
    // The silent operation ends first. If it were announced, its title would come ahead of the
    // other and the size check would fail as well.
    runner.end(runner.begin(start).task, ending("Sessiz", HistoryNotice::silent));
    runner.end(runner.begin(start).task, ending("Duyurulan", HistoryNotice::announce));
    const auto calls = posted(1);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.first()[3].toString(), "Duyurulan");
    EXPECT_EQ(m_engine->history().operationHistory().size(), 2);
}

// A failed operation's notification offers "Tekrar Dene" exactly when its retry finds a queued job: a failed
// opening queues one, as does every failed comparison; an expired vault's opening queues none.
TEST_F(EngineNotificationsTest, AFailureOffersARetryOnlyWhenItsJobIsQueued) {
    const QString vault = pack(request(QStringLiteral("kasa.nv"), {stage(QStringLiteral("a"), {{"a.txt", "a"}})}));
    const QStringList withRetry{
        "default", "", "nuvra.retryRecovery", "Tekrar Dene", "nuvra.showInFinder", "Dosya Yöneticisinde Göster"};
    const QStringList withoutRetry{"default", "", "nuvra.showInFinder", "Dosya Yöneticisinde Göster"};

    // The wrong password fails the opening and leaves one job in the queue, which the
    // notification's retry button relies on.
    open(*m_engine, vault, QStringLiteral("yanlış şifre"));
    ASSERT_EQ(m_engine->recovery().recoveryJobs().size(), 1);
    QList<QVariantList> calls = posted(1);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(actionsOf(calls.last()), withRetry);

    // Opening the same vault with the right password removes that job, so the comparisons below
    // start from an empty queue.
    open(*m_engine, vault, QStringLiteral("ana şifre"));
    ASSERT_TRUE(m_engine->openVault().isPreviewMode());
    ASSERT_TRUE(m_engine->recovery().recoveryJobs().isEmpty()) << "the opening completed its job";
    // Two ways for the second vault to fail: a wrong password, and the right password with a key
    // file that the vault was not packed with.
    for (const auto& [password, keyfile] : {std::pair<QString, std::optional<QString>>{"yanlış şifre", std::nullopt},
                                            {"ana şifre", QDir(folder()).filePath("stage/a/a.txt")}}) {
        SCOPED_TRACE(password.toStdString());
        // Taken anew in each round, since notifications from earlier steps are still in the log.
        const qsizetype before = notifies().size();
        QCoro::Task<> comparing = m_engine->health().compareVaults({vault, testing::secret(password), keyfile});
        // The comparison is a coroutine, so the event loop must run until its task is ready.
        ASSERT_TRUE(QTest::qWaitFor([&] { return comparing.isReady(); }, 60'000));
        // The newest entry stands first in the history.
        EXPECT_EQ(m_engine->history().operationHistory().first().status, Status::failed);
        EXPECT_EQ(m_engine->recovery().recoveryJobs().size(), 1);  // one retry for the second vault
        calls = posted(before + 1);
        ASSERT_EQ(calls.size(), before + 1);
        EXPECT_EQ(actionsOf(calls.last()), withRetry);
    }
    m_engine->closing().lockVault();

    SingleVaultPackagingRequest old = request(QStringLiteral("eski.nv"), {QDir(folder()).filePath("stage/a")});
    // A minute in the past, so the vault has already expired when it is opened with its right
    // password.
    old.expirationDate = Date::now().addingSeconds(-60);
    const QString expired = pack(old);
    const qsizetype before = notifies().size();
    open(*m_engine, expired, QStringLiteral("ana şifre"));
    EXPECT_EQ(m_engine->history().operationHistory().first().path, expired);
    EXPECT_EQ(m_engine->history().operationHistory().first().status, Status::failed);
    // The one job left is the comparison's. The expired opening added none, and its notification
    // offers no retry although the queue is not empty.
    EXPECT_EQ(m_engine->recovery().recoveryJobs().size(), 1);
    calls = posted(before + 1);
    ASSERT_EQ(calls.size(), before + 1);
    EXPECT_EQ(actionsOf(calls.last()), withoutRetry);
}

TEST_F(EngineNotificationsTest, TheOwnersReplyRunsTheActionAndAForgedOneDoesNothing) {
    m_engine->history().recordHistory(Kind::created, Status::succeeded, "Oluşturuldu", "", "/k/a.nv");
    m_engine->history().recordHistory(Kind::reported, Status::succeeded, "Rapor", "", "/k/r.md");
    ASSERT_EQ(posted(2).size(), 2);
    // The template numbers its notifications from 1.
    fromStranger(1, "nuvra.showInFinder");
    // On the report's notification a click would open the document, so this forged reply would
    // show up in m_workspace.opened.
    fromStranger(2, "default");
    fromOwner(1, "nuvra.showInFinder");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_workspace.revealed.isEmpty(); }, kNotificationWaitMs));
    // Exactly one entry: the forged replies went out before the owner's, so acting on the first of
    // them would have revealed the path twice.
    EXPECT_EQ(m_workspace.revealed, QStringList{"/k/a.nv"});
    EXPECT_TRUE(m_workspace.opened.isEmpty());

    fromOwner(1, "default");  // a created vault's click opens it
    // A click on a created vault leaves its path as the session's pending one instead of handing
    // it to the workspace.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_engine->session().pendingOpenURL().has_value(); }, kNotificationWaitMs));
    EXPECT_EQ(m_engine->session().pendingOpenURL(), "/k/a.nv");
    fromOwner(2, "default");  // a report's click opens the document
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_workspace.opened.isEmpty(); }, kNotificationWaitMs));
    EXPECT_EQ(m_workspace.opened, QStringList{"/k/r.md"});
}

TEST_F(EngineNotificationsTest, ResponsesWithoutWhatTheyNeedDoNothingOrSaySo) {
    NotificationResponse response;
    response.actionIdentifier = "default";
    response.categoryIdentifier = "nuvra.created";
    m_engine->notifications().handleNotificationResponse(response);  // no path: nothing
    EXPECT_FALSE(m_engine->session().pendingOpenURL());
    EXPECT_TRUE(m_workspace.revealed.isEmpty());

    // The same response is used again with a retry action. Its kind names no known operation, so
    // no job can be found, and the user is told so instead of seeing nothing happen.
    response.actionIdentifier = "nuvra.retryRecovery";
    response.userInfo = {{"kind", "notAKind"}};
    m_engine->notifications().handleNotificationResponse(response);
    ASSERT_TRUE(m_engine->operations().appAlert());
    EXPECT_EQ(m_engine->operations().appAlert()->title, "Kurtarma İşi Bulunamadı");
    EXPECT_EQ(m_engine->operations().appAlert()->message,
              "Bu bildirim için uygun bir kurtarma işi artık mevcut değil.");
}

TEST_F(EngineNotificationsTest, TheTestNotificationPostsOnceEvenInFront) {
    // Completion entries are held back while the application is in front; the test notification is
    // posted all the same.
    m_active = true;
    m_engine->notifications().sendTestNotification();
    const auto calls = posted(1);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0][3].toString(), "Nuvra Test Bildirimi");
    EXPECT_EQ(actionsOf(calls[0]), (QStringList{"default", ""}));
    EXPECT_FALSE(m_engine->operations().appAlert());

    store().remove("showCompletionNotifications");
    m_engine->notifications().sendTestNotification();
    // No waiting here: with the setting off the alert is already set when the call returns.
    ASSERT_TRUE(m_engine->operations().appAlert());
    EXPECT_EQ(m_engine->operations().appAlert()->title, "Bildirimler");
    EXPECT_EQ(m_engine->operations().appAlert()->message, "Önce ayarlardan bildirim özelliğini açın.");
}

TEST_F(EngineNotificationsTest, WithoutAServerTheStateIsUnknownAndTheTestSaysPermissionIsNeeded) {
    // Destroying the mock takes the daemon off the bus. The wait that follows makes sure the name
    // is free, as the engine could otherwise still find a server.
    m_mock.reset();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !m_bus.connect("probe").interface()->isServiceRegistered(kService).value(); },
                        kNotificationWaitMs));
    m_engine->notifications().refreshNotificationPermissionState();
    m_engine->notifications().sendTestNotification();
    // Here the alert comes later, after the bus has been asked, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_engine->operations().appAlert().has_value(); }, kNotificationWaitMs));
    EXPECT_EQ(m_engine->operations().appAlert()->title, "Bildirim İzni Gerekli");
    EXPECT_EQ(m_engine->notifications().notificationPermissionState(), NotificationPermissionState::unknown);
}

}  // namespace
}  // namespace nuvra

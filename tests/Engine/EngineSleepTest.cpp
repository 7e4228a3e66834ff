/*
 * Puts an engine that counts as having an open vault through a sleep and a wake-up announced on a
 * private bus, and checks the order in which it cleans up and lets go. SetUp() starts the mock
 * logind, subscribes the engine to the sleep source, starts that source and waits for its
 * inhibitor before it plants the vault's files. The test then emits PrepareForSleep and asks
 * logind itself, through inhibitors(), whether the lock was still held when the files vanished and
 * was dropped afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDBusArgument>
#include <QTest>

#include "Engine/EngineFixture.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Desktop/SystemSleepSource.h"
#include "Platform/SystemSleepMonitor.h"
#include "support/DBusMockSession.h"
#include "Engine/Recovery/RecoveryController.h"
#include "support/OpenVaultControllerTestPeer.h"

namespace nuvra {
namespace {

const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
constexpr int kSleepWaitMs = 10'000;

// The engine with an open vault, hearing logind (python3-dbusmock's template) on a private bus.
class EngineSleepTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(m_bus.isRunning()) << "dbus-daemon did not start";
        m_logind = std::make_unique<DBusMock>(m_bus, kLogind, dbusMockTemplate(QStringLiteral("logind")));
        ASSERT_TRUE(m_logind->isRunning()) << "python3-dbusmock did not start (scripts/setup.sh installs it)";
        const QDBusConnection connection = m_bus.connect(QStringLiteral("app"));
        m_source = std::make_unique<SystemSleepSource>(connection, connection);
        m_engine = &makeEngine();
        // Subscribing comes before start(), so the engine is already listening when the source
        // begins to report.
        m_engine->closing().subscribeToSleepNotifications(*m_source);
        m_source->start();
        // Held on both sides: logind lists it, and this process has taken the reply with its descriptor.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return inhibitors() == 1 && m_source->monitor().holdsInhibitor(); }, kSleepWaitMs));

        // No vault is decrypted: real files on disk are registered as its archive and folder, and
        // the test peer sets the preview flag and a path that is not created here.
        m_archive = temporaryFile("Decrypted", 4096);
        m_extraction = FileService::temporaryFileURL("Extract", QString());
        ASSERT_TRUE(QDir().mkpath(m_extraction));
        QFile item(m_extraction + "/belge.txt");
        ASSERT_TRUE(item.open(QIODevice::WriteOnly));
        item.write("gizli");
        item.close();
        m_engine->openVault().setActiveDecryptedArchive(m_archive);
        m_engine->openVault().setActiveExtractionFolder(m_extraction);
        OpenVaultControllerTestPeer::setIsPreviewMode(m_engine->openVault(), true);
        OpenVaultControllerTestPeer::setActiveArchiveURL(m_engine->openVault(), std::optional<QString>("/k/a.nv"));
    }

    qsizetype inhibitors() {
        const QDBusMessage reply = m_logind->connection().call(
            QDBusMessage::createMethodCall(kLogind, kLogindPath, kManager, QStringLiteral("ListInhibitors")),
            QDBus::Block, kSleepWaitMs);
        // An error reply gives -1, so a wait for 0 cannot mistake a failed call for a released
        // lock.
        if (reply.type() != QDBusMessage::ReplyMessage) return -1;
        const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
        qsizetype count = 0;
        // The argument is a read cursor, so the fields are taken out in the order of logind's
        // (ssssuu) entries even though just the number of entries matters.
        list.beginArray();
        while (!list.atEnd()) {
            QString what, who, why, mode;
            uint uid = 0, pid = 0;
            list.beginStructure();
            list >> what >> who >> why >> mode >> uid >> pid;
            list.endStructure();
            ++count;
        }
        list.endArray();
        return count;
    }

    void prepareForSleep(bool starting) {
        ASSERT_TRUE(m_logind->emitSignal(kLogindPath, kManager, QStringLiteral("PrepareForSleep"), QStringLiteral("b"),
                                         {starting}));
    }

    // Destruction runs upwards: the source goes before the mock, and the bus both of them use goes
    // last.
    PrivateBus m_bus;
    std::unique_ptr<DBusMock> m_logind;
    std::unique_ptr<SystemSleepSource> m_source;
    ArchiveEngine* m_engine = nullptr;
    QString m_archive;
    QString m_extraction;
};

TEST_F(EngineSleepTest, SleepClosesTheVaultAndLetsTheSystemGoOnlyAfterItsFilesAreGone) {
    // When the vault's files have just been removed, the inhibitor must still hold the system back.
    qsizetype inhibitorsWhenRemoved = -1;
    // With no context object the lambda runs directly inside the emission, so the emitting code
    // cannot go on until logind has answered. Emissions that come while artifacts remain are
    // passed over, and -1 is left if none qualifies.
    QObject::connect(&m_engine->recovery(), &RecoveryController::recoveryArtifactsChanged, [&] {
        if (m_engine->recovery().recoveryArtifacts().isEmpty() && !QFileInfo::exists(m_archive))
            inhibitorsWhenRemoved = inhibitors();
    });

    prepareForSleep(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_engine->openVault().isPreviewMode(); }, kSleepWaitMs));
    EXPECT_FALSE(m_engine->openVault().activeArchiveURL());
    EXPECT_FALSE(QFileInfo::exists(m_archive));
    EXPECT_FALSE(QFileInfo::exists(m_extraction));
    EXPECT_EQ(inhibitorsWhenRemoved, 1);
    // The release may follow the closing by a moment, hence a wait instead of a direct check.
    EXPECT_TRUE(QTest::qWaitFor([&] { return inhibitors() == 0; }, kSleepWaitMs));

    // Awake again: held once more for the next sleep.
    prepareForSleep(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return inhibitors() == 1 && m_source->monitor().holdsInhibitor(); }, kSleepWaitMs));
}

}  // namespace
}  // namespace nuvra

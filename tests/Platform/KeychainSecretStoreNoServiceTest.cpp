#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "Platform/KeychainSecretStore.h"

using namespace nuvra;

namespace {

// Saves, loads and deletes with no Secret Service in reach; the count of wrong answers, each told on
// stderr. HOME and the XDG folders point into an empty folder first: it must stay empty, as the
// store keeps nothing of its own on disk.
int wrongAnswersWithoutService() {
    QTemporaryDir home;
    if (!home.isValid()) return 100;
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        qputenv(name, home.path().toLocal8Bit());
    }
    int wrong = 0;
    const KeychainSecretStore store(QStringLiteral("com.zelvosoftware.archive.recovery"));
    const QString account = QStringLiteral("recovery.hizmetsiz");
    if (store.save("gizli", account)) {
        std::fputs("save answered true\n", stderr);
        ++wrong;
    }
    if (store.save("", account)) {
        std::fputs("saving an empty secret answered true\n", stderr);
        ++wrong;
    }
    if (store.load(account)) {
        std::fputs("load answered bytes\n", stderr);
        ++wrong;
    }
    store.deleteItem(account);
    if (!QDir(home.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        std::fputs("something was written under the home folder\n", stderr);
        ++wrong;
    }
    return wrong;
}

// A session bus of its own with no activatable services, so nothing can answer for the Secret Service.
class BareSessionBus {
public:
    bool start() {
        if (!m_dir.isValid()) return false;
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) return false;
        file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                  "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                  "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                                  "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                  "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                       .arg(m_dir.path())
                       .toUtf8());
        file.close();
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(10000)) return false;
        while (!m_daemon.canReadLine()) {
            if (!m_daemon.waitForReadyRead(10000)) return false;
        }
        m_address = m_daemon.readLine().trimmed();
        return !m_address.isEmpty();
    }
    const QByteArray& address() const { return m_address; }
    ~BareSessionBus() {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QByteArray m_address;
};

// Each case runs in a fresh copy of this program, since a process keeps its first session-bus
// connection for good.
class KeychainSecretStoreNoServiceTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(KeychainSecretStoreNoServiceTest, WithNoSessionBusSavingFailsAndLoadingFindsNothing) {
    EXPECT_EXIT(
        {
            qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/nuvra-no-bus");
            qunsetenv("DISPLAY");
            std::_Exit(wrongAnswersWithoutService());
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(KeychainSecretStoreNoServiceTest, WithABusButNoSecretServiceSavingFailsAndLoadingFindsNothing) {
    EXPECT_EXIT(
        {
            int wrong = 50;
            {
                BareSessionBus bus;
                if (bus.start()) {
                    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address());
                    wrong = wrongAnswersWithoutService();
                } else {
                    std::fputs("the bare session bus did not start\n", stderr);
                }
            }
            std::_Exit(wrong);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace

// The built application's error output carries what a user or a log reader needs: a start, a later launch's
// hand-over and a quit, all ordinary, write no line of its log.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "support/TestFiles.h"

namespace nuvra::testing {
namespace {

TEST(LaunchOutput, AnOrdinaryStartAndQuitWriteNoLogLine) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString runtime = home.filePath("run");
    ASSERT_TRUE(QDir().mkpath(runtime) && QDir().mkpath(home.filePath("tmp")));
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("XDG_CACHE_HOME", home.filePath("cache"));
    environment.insert("XDG_RUNTIME_DIR", runtime);
    environment.insert("NUVRA_TEMP_BASE", home.filePath("tmp"));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // No desktop session: notifications, sleep and the keyring are simply absent.
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.filePath("no-bus"));
    environment.remove("QT_LOGGING_RULES");

    QProcess app;
    app.setProcessEnvironment(environment);
    app.start(QStringLiteral(NUVRA_APP_BINARY), QStringList());
    ASSERT_TRUE(app.waitForStarted());
    // Listening, then a later launch's hand-over, which the running instance's event loop takes: by then the
    // start's own work (the launch sweep of the temporary base) has reported back.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (!QFileInfo::exists(runtime + "/nuvra/instance") && app.state() == QProcess::Running &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(app.state(), QProcess::Running) << app.readAllStandardError().constData();
    const QString note = home.filePath("not.txt");
    testsupport::writeFile(note, "bir not\n");
    QProcess later;
    later.setProcessEnvironment(environment);
    later.start(QStringLiteral(NUVRA_APP_BINARY), {"--stage", note});
    ASSERT_TRUE(later.waitForFinished(180'000));
    EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardError().constData();
    EXPECT_EQ(later.readAllStandardError(), QByteArray());

    ASSERT_EQ(::kill(pid_t(app.processId()), SIGTERM), 0);
    ASSERT_TRUE(app.waitForFinished(180'000));
    const QByteArray err = app.readAllStandardError();
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << err.constData();
    for (const QByteArray& line : err.split('\n')) EXPECT_FALSE(line.contains("com.zelvosoftware.")) << err.constData();
}

}  // namespace
}  // namespace nuvra::testing

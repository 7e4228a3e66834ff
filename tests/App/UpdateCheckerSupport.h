#pragma once

// The update checker on a loopback feed, with a scripted updater in place of ours.

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "App/AppUpdateController.h"
#include "App/ApplicationShell.h"
#include "App/LoopbackHttpsServer.h"

namespace nuvra::testing {

// Signals only what the test emits on it.
class FakeUpdaterBackend : public UpdaterBackend {
public:
    bool canCheckForUpdates() const override { return m_canCheck; }
    bool automaticallyChecksForUpdates() const override { return m_automatic; }
    void setAutomaticallyChecksForUpdates(bool enabled) override { m_automatic = enabled; }
    void checkForUpdates() override { ++checks; }

    void setCanCheck(bool canCheck) {
        m_canCheck = canCheck;
        emit canCheckForUpdatesChanged(canCheck);
    }
    int checks = 0;

private:
    bool m_canCheck = true;
    bool m_automatic = false;
};

// A feed document of the given items, padded with a comment to exactly `size` bytes when asked.
QByteArray feedDocument(const QByteArray& items, qsizetype size = 0);

struct UpdateCheckerHarness {
    LoopbackHttpsServer server;
    FakeUpdaterBackend* backend = nullptr;
    std::unique_ptr<AppUpdateController> controller;
    QDateTime now = QDateTime(QDate(2026, 12, 14), QTime(12, 0));

    AppUpdateController::Options options(std::optional<QUrl> feed, HttpLimits limits = {}) {
        AppUpdateController::Options o;
        o.feedURL = std::move(feed);
        o.limits = limits;
        if (o.limits.maximumBodyBytes == 0) o.limits.maximumBodyBytes = 524288;
        o.tls = server.clientConfiguration();
        o.clock = [this] { return now; };
        o.installedShortVersion = QStringLiteral("2.0");
        o.installedBuildNumber = QStringLiteral("40");
        o.makeBackend = [this](const QUrl&, HttpSession&) {
            auto fake = std::make_unique<FakeUpdaterBackend>();
            backend = fake.get();
            return std::unique_ptr<UpdaterBackend>(std::move(fake));
        };
        return o;
    }
    AppUpdateController& start(std::optional<QUrl> feed, HttpLimits limits = {}) {
        controller = std::make_unique<AppUpdateController>(options(std::move(feed), limits));
        return *controller;
    }
    // Waits until the checker's own feed download has ended (the status left "ready").
    bool waitForOwnDownload(int milliseconds = 10000) {
        return QTest::qWaitFor(
            [this] { return controller->statusMessage() != QStringLiteral("Güncelleme sistemi hazır."); },
            milliseconds);
    }
};

// The shell as the tests build it: no desktop services of the machine's session, no tray, the update
// checker and the usage statistics talking to the loopback server (`feed`: none leaves the checker
// unconfigured).
inline ApplicationShell::Options loopbackShellOptions(UpdateCheckerHarness& updates, std::optional<QUrl> feed) {
    ApplicationShell::Options options;
    options.startEngineServices = false;
    options.useTray = false;
    options.updater = updates.options(std::move(feed));
    options.telemetry.endpoint = updates.server.url(QStringLiteral("/telemetry"));
    options.telemetry.tls = updates.server.clientConfiguration();
    return options;
}

// Runs the event loop until something quits it; false if nothing did within the watchdog's time.
inline bool quitsAfter(const std::function<void()>& action, int watchdogMs = 60'000) {
    QTimer::singleShot(0, qApp, action);
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(7); });
    watchdog.start(watchdogMs);
    return QCoreApplication::exec() == 0;
}

}  // namespace nuvra::testing

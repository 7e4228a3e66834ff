#pragma once

#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>

#include "App/HttpSession.h"
#include "App/UpdaterBackend.h"

namespace nuvra {

class SettingsStore;

inline constexpr const char* kAutomaticUpdateChecksKey = "nuvra.updates.automatic_checks.v1";
// What a request for the update feed accepts.
inline constexpr const char* kFeedAccept = "application/rss+xml, application/xml;q=0.9, */*;q=0.1";

// Our own updater: it reads the feed, and when an item is newer than the installed version it reports
// it; a check the user asked for then opens the release page. It never downloads, installs or runs a
// program: packages are updated by the system's package manager. The automatic-check setting persists,
// and while it is on a timer checks once a day.
class FeedUpdaterBackend : public UpdaterBackend {
    Q_OBJECT
public:
    struct Options {
        QUrl feed;
        HttpLimits limits;
        QString installedShortVersion;
        QString installedBuildNumber;
        QUrl releasePage;
        std::chrono::milliseconds checkInterval = std::chrono::hours(24);
        std::function<void(const QUrl&)> openReleasePage;
    };

    FeedUpdaterBackend(HttpSession& session, SettingsStore& store, Options options, QObject* parent = nullptr);
    ~FeedUpdaterBackend() override;

    bool canCheckForUpdates() const override { return !m_check; }
    bool automaticallyChecksForUpdates() const override;
    void setAutomaticallyChecksForUpdates(bool enabled) override;
    void checkForUpdates() override;

private:
    void startCheck(bool requestedByUser);
    void scheduleAutomaticChecks();

    HttpSession& m_session;
    SettingsStore& m_store;
    Options m_options;
    QPointer<QNetworkReply> m_check;
    bool m_destroying = false;
    QTimer m_timer;
};

}  // namespace nuvra

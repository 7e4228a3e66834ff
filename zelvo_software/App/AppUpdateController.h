#pragma once

#include <QDateTime>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "App/AppcastUpdateMetadata.h"
#include "App/HttpSession.h"
#include "App/UpdaterBackend.h"

namespace nuvra {

class SettingsStore;

// The feed address from an information-list value: a text, trimmed, that is an https address with a
// host. Anything else means no address.
std::optional<QUrl> appcastFeedURL(const QVariant& recorded);

// The application's update checker: it starts the updater, reads the update feed once by itself for the
// update kinds and descriptions, and publishes a status for the windows, including whether the installed
// version may still be used. It never installs or runs anything.
class AppUpdateController : public QObject {
    Q_OBJECT
public:
    struct Options {
        std::optional<QUrl> feedURL;  // absent: unconfigured
        HttpLimits limits{std::chrono::seconds(15), std::chrono::seconds(20), 524288};
        std::optional<QSslConfiguration> tls;
        std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
        QString installedShortVersion;
        QString installedBuildNumber;
        // Builds the updater for a configured feed; the checker owns it.
        std::function<std::unique_ptr<UpdaterBackend>(const QUrl& feed, HttpSession& session)> makeBackend;
    };
    // The application's options: the recorded feed address, the installed version, and the updater that
    // reads the feed itself and opens a found update's release page (`store` keeps its setting).
    static Options defaultOptions(SettingsStore& store);

    explicit AppUpdateController(Options options, QObject* parent = nullptr);
    ~AppUpdateController() override;

    void checkForUpdates();
    void setAutomaticallyChecksForUpdates(bool enabled);

    bool canCheckForUpdates() const { return m_canCheckForUpdates; }
    bool automaticallyChecksForUpdates() const { return m_automaticallyChecksForUpdates; }
    const QString& statusMessage() const { return m_statusMessage; }
    const std::optional<QString>& statusDetail() const { return m_statusDetail; }
    const QString& statusSystemImage() const { return m_statusSystemImage; }
    bool hasStatusError() const { return m_hasStatusError; }
    const std::optional<QString>& lastCheckText() const { return m_lastCheckText; }
    AppUpdateKind latestUpdateKind() const { return m_latestUpdateKind; }
    const std::optional<QString>& latestUpdateVersionText() const { return m_latestUpdateVersionText; }
    bool requiresMandatoryUpdate() const { return m_requiresMandatoryUpdate; }
    const std::optional<QString>& mandatoryUpdateDetail() const { return m_mandatoryUpdateDetail; }
    const QList<AppcastUpdateMetadata>& supportedAppcastMetadata() const { return m_supportedAppcastMetadata; }
    bool isUpdaterCheckInProgress() const { return m_isUpdaterCheckInProgress; }
    UpdaterBackend* backend() const { return m_backend.get(); }
    // "Yeni sürümler ... üzerinden güvenli olarak denetlenir." with the feed's host, when there is one.
    std::optional<QString> feedHostDetail() const;

    // Which class an aborted check's error belongs to.
    enum class ErrorClass { noUpdate, cancelled, failed };
    static ErrorClass classify(const UpdaterError& error);
    static QString updaterErrorDetail(const UpdaterError& error);

signals:
    // Any published field changed.
    void changed();

private:
    void observeUpdater();
    void refreshAppcastMetadata();
    void applyAppcastMetadata(const std::optional<AppcastUpdateMetadata>& newest,
                              const QList<AppcastUpdateMetadata>& supported);
    void applyFoundUpdate(AppUpdateKind kind, const QString& versionText, const std::optional<QString>& detail);
    void setStatus(const QString& message, const std::optional<QString>& detail, const QString& symbol, bool error);
    void reportNoUpdate();

    void onFoundUpdate(const QString& displayVersion, const QString& version);
    void onAborted(const UpdaterError& error);

    Options m_options;
    bool m_canCheckForUpdates = false;
    bool m_automaticallyChecksForUpdates = false;
    QString m_statusMessage;
    std::optional<QString> m_statusDetail;
    QString m_statusSystemImage;
    bool m_hasStatusError = false;
    std::optional<QString> m_lastCheckText;
    AppUpdateKind m_latestUpdateKind = AppUpdateKind::none;
    std::optional<QString> m_latestUpdateVersionText;
    bool m_requiresMandatoryUpdate = false;
    std::optional<QString> m_mandatoryUpdateDetail;
    std::unique_ptr<HttpSession> m_session;
    std::unique_ptr<UpdaterBackend> m_backend;
    QPointer<QNetworkReply> m_appcastRefresh;
    QList<AppcastUpdateMetadata> m_supportedAppcastMetadata;
    bool m_isUpdaterCheckInProgress = false;
};

}  // namespace nuvra

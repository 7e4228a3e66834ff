#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "App/HttpSession.h"
#include "Core/Localization.h"

namespace nuvra {

class ArchiveEngine;
class SettingsStore;

inline constexpr const char* kShareUsageStatisticsKey = "shareAnonymousUsageStatistics";
inline constexpr const char* kTelemetryInstallationIdKey = "nuvra.telemetry.installation_id.v1";
inline constexpr const char* kTelemetryLastSentAtKey = "nuvra.telemetry.last_sent_at.v1";
inline constexpr const char* kSendFailedStatus = NUVRA_TEXT("Kullanım verileri şu an gönderilemedi.");

// Anonymous, opt-in usage events: "app_opened" when configured, "enabled" when switched on and a
// "heartbeat" every ten minutes, each a small JSON POST without cookies. An unforced event within nine
// minutes of the last accepted one is skipped. Switching off forgets the installation id.
class UsageTelemetryController : public QObject {
    Q_OBJECT
public:
    struct Options {
        std::optional<QUrl> endpoint =
            QUrl(QStringLiteral("https://zelvosoftware.com/index.php?route=api/telemetry/usage"));
        HttpLimits limits{std::chrono::seconds(12), std::chrono::seconds(15), 0};
        std::optional<QSslConfiguration> tls;
        double throttleSeconds = 540;
        std::chrono::milliseconds heartbeatPeriod = std::chrono::seconds(600);
        // Seconds since 1970.
        std::function<double()> clock;
        std::function<QString()> systemVersion;
        QString appVersion;
        QString buildNumber;
    };
    static Options defaultOptions();

    UsageTelemetryController(SettingsStore& defaults, Options options, QObject* parent = nullptr);
    ~UsageTelemetryController() override;

    void configure(ArchiveEngine* engine);
    void setSharingEnabled(bool enabled, ArchiveEngine* engine);
    void sendEvent(const QString& eventType, bool force);
    void startHeartbeat();
    QString ensureInstallationId();

    const std::optional<QString>& lastStatusText() const { return m_lastStatusText; }
    // Whether the latest status is the report of a send that failed.
    bool lastSendFailed() const { return m_lastSendFailed; }
    bool isHeartbeatRunning() const { return m_heartbeat.isActive(); }

    // The request body: seven strings in a fixed order.
    static QByteArray encodePayload(const QString& installationId, const QString& eventType, const QString& appVersion,
                                    const QString& buildNumber, const QString& systemVersion,
                                    const QString& languagePreference);

signals:
    void lastStatusTextChanged();

private:
    bool isSharingEnabled() const;
    void setStatus(const char* text);
    void post(const QByteArray& body, const QUrl& endpoint, double sentAt);

    SettingsStore& m_defaults;
    Options m_options;
    QPointer<ArchiveEngine> m_engine;
    std::optional<QString> m_lastStatusText;
    bool m_lastSendFailed = false;
    std::unique_ptr<HttpSession> m_session;
    QPointer<QNetworkReply> m_send;
    QTimer m_heartbeat;
};

}  // namespace nuvra

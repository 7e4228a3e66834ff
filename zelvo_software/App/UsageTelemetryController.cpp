/*
 * Sends usage events as JSON POSTs while the user's switch is on, and keeps a status text on how
 * that went. configure(), setSharingEnabled() and the heartbeat timer all go through sendEvent(),
 * which checks switch, throttle and endpoint before it builds the body and gives it to post(). The
 * reply's callback then updates the status and, on success, the last-sent time. Switch,
 * installation id and last-sent time are kept in the settings store, where each event reads them
 * afresh.
 */
#include "App/UsageTelemetryController.h"

#include <QDateTime>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUuid>
#include <nlohmann/json.hpp>

#include "App/AppVersion.h"
#include "Core/EnumTraits.h"
#include "Core/Localization.h"
#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Models/AppLanguagePreference.h"

namespace nuvra {

namespace {

constexpr const char* kPlatform = "Linux";

QString key(const char* k) { return QString::fromLatin1(k); }

// Takes the 8-4-4-4-12 form in either letter case; an id in braces or without hyphens fails.
bool isHyphenatedUuid(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return pattern.match(text).hasMatch();
}

}  // namespace

UsageTelemetryController::Options UsageTelemetryController::defaultOptions() {
    Options options;
    // Dividing by 1000.0 keeps the fraction: 1500 ms gives 1.5 s.
    options.clock = [] { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; };
    options.systemVersion = [] { return QSysInfo::prettyProductName(); };
    options.appVersion = AppVersion::shortVersion();
    options.buildNumber = AppVersion::buildNumber();
    return options;
}

// The session reads m_options, not the moved-from parameter, so m_options must stay declared
// before m_session.
UsageTelemetryController::UsageTelemetryController(SettingsStore& defaults, Options options, QObject* parent)
    : QObject(parent),
      m_defaults(defaults),
      m_options(std::move(options)),
      m_session(std::make_unique<HttpSession>(m_options.tls)) {
    // sendEvent() calls both functions unchecked, and an empty std::function would throw.
    if (!m_options.clock) m_options.clock = defaultOptions().clock;
    if (!m_options.systemVersion) m_options.systemVersion = defaultOptions().systemVersion;
    connect(&m_heartbeat, &QTimer::timeout, this, [this] { sendEvent(QStringLiteral("heartbeat"), false); });
}

UsageTelemetryController::~UsageTelemetryController() {
    // Cut before the cancel, so that no signal the session emits during it reaches a slot of this
    // half-destroyed object.
    m_session->disconnect(this);
    HttpSession::cancel(m_send);
}

bool UsageTelemetryController::isSharingEnabled() const {
    return m_defaults.boolValue(key(kShareUsageStatisticsKey)).value_or(false);
}

void UsageTelemetryController::setStatus(const char* text) {
    // Compared before translation, so the flag does not depend on the interface language. Both
    // fields are set before the signal, so a slot reads a matching pair.
    m_lastSendFailed = qstrcmp(text, kSendFailedStatus) == 0;
    m_lastStatusText = localized(text);
    emit lastStatusTextChanged();
}

void UsageTelemetryController::configure(ArchiveEngine* engine) {
    m_engine = engine;
    if (isSharingEnabled()) {
        setStatus("Kullanım verileri paylaşımı açık.");
        // Unforced, so a restart soon after an accepted event sends nothing and the status set
        // above stays.
        sendEvent(QStringLiteral("app_opened"), false);
        startHeartbeat();
    } else {
        m_heartbeat.stop();
        setStatus("Kullanım verileri paylaşımı kapalı.");
    }
}

void UsageTelemetryController::setSharingEnabled(bool enabled, ArchiveEngine* engine) {
    m_engine = engine;
    // Stored first, because sendEvent() reads the switch back from the settings.
    m_defaults.setValue(key(kShareUsageStatisticsKey), enabled);
    if (enabled) {
        ensureInstallationId();
        setStatus("Kullanım verileri paylaşımı açık.");
        sendEvent(QStringLiteral("enabled"), true);
        startHeartbeat();
    } else {
        m_heartbeat.stop();
        // Cancelled before the keys are removed: a send that still succeeded would write the
        // last-sent time again.
        HttpSession::cancel(m_send);
        m_defaults.remove(key(kTelemetryInstallationIdKey));
        m_defaults.remove(key(kTelemetryLastSentAtKey));
        setStatus("Kullanım verileri paylaşımı kapalı.");
    }
}

void UsageTelemetryController::startHeartbeat() { m_heartbeat.start(m_options.heartbeatPeriod); }

// Gives back a well-formed stored id unchanged; a missing or malformed one is replaced by a new
// random id, stored before it is returned.
QString UsageTelemetryController::ensureInstallationId() {
    const auto stored = m_defaults.textValue(key(kTelemetryInstallationIdKey));
    if (stored && isHyphenatedUuid(*stored)) return *stored;
    const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    m_defaults.setValue(key(kTelemetryInstallationIdKey), fresh);
    return fresh;
}

QByteArray UsageTelemetryController::encodePayload(const QString& installationId, const QString& eventType,
                                                   const QString& appVersion, const QString& buildNumber,
                                                   const QString& systemVersion, const QString& languagePreference) {
    // The ordered variant keeps insertion order; plain nlohmann::json would sort the names.
    nlohmann::ordered_json payload;
    payload["installationId"] = installationId.toStdString();
    payload["eventType"] = eventType.toStdString();
    payload["appVersion"] = appVersion.toStdString();
    payload["buildNumber"] = buildNumber.toStdString();
    payload["platform"] = kPlatform;
    // The member keeps the name the receiving side reads; it carries this system's version text.
    payload["macOSVersion"] = systemVersion.toStdString();
    payload["languagePreference"] = languagePreference.toStdString();
    // Compact output with UTF-8 left unescaped; invalid bytes become U+FFFD, where the default
    // handler would throw.
    return QByteArray::fromStdString(payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void UsageTelemetryController::sendEvent(const QString& eventType, bool force) {
    if (!isSharingEnabled()) {
        setStatus("Kullanım verileri paylaşımı kapalı.");
        return;
    }
    const double requestTime = m_options.clock();
    const double lastSent = m_defaults.doubleValue(key(kTelemetryLastSentAtKey)).value_or(0);
    // With the default 540 s, an event 100 s after the last accepted one is skipped, while a
    // heartbeat 600 s after it passes. A last-sent time of 0 means none is recorded.
    if (!force && lastSent > 0 && requestTime - lastSent < m_options.throttleSeconds) return;
    // Checked before ensureInstallationId(), so an event that has nowhere to go creates no id.
    if (!m_options.endpoint || !m_options.endpoint->isValid()) {
        setStatus(kSendFailedStatus);
        return;
    }
    const auto language = m_defaults.textValue(key(kAppLanguagePreferenceKey));
    // A missing or unknown stored language is reported as the system preference.
    const auto preference = language ? enumFromRawValue<AppLanguagePreference>(*language) : std::nullopt;
    const QByteArray body =
        encodePayload(ensureInstallationId(), eventType, m_options.appVersion, m_options.buildNumber,
                      m_options.systemVersion(), rawValue(preference.value_or(AppLanguagePreference::system)));
    // A newer event replaces a send still under way, so m_send tracks a single request.
    HttpSession::cancel(m_send);
    post(body, *m_options.endpoint, requestTime);
}

// Records sentAt, the time of the request and not of the reply, and only on success: a failed send
// leaves the throttle as it was, so the next heartbeat can try again. A cancelled send changes
// neither time nor status.
void UsageTelemetryController::post(const QByteArray& body, const QUrl& endpoint, double sentAt) {
    QPointer<UsageTelemetryController> self(this);
    m_send = m_session->post(endpoint, "application/json", "application/json", body, m_options.limits,
                             [self, sentAt](const HttpOutcome& outcome) {
                                 if (!self) return;
                                 if (outcome.failure == HttpFailure::none) {
                                     self->m_defaults.setValue(key(kTelemetryLastSentAtKey), sentAt);
                                     self->setStatus("Kullanım verileri gönderildi.");
                                 } else if (outcome.failure != HttpFailure::cancelled) {
                                     self->setStatus(kSendFailedStatus);
                                 }
                             });
}

}  // namespace nuvra

/*
 * Keeps one published status about updates in step with two sources: its own download of the feed,
 * which supplies kinds and descriptions, and the updater backend, whose signals report how a check
 * goes. The constructor builds the backend, subscribes to it and then starts the download. The
 * entries it brings are kept, so that an update the backend finds later can be matched to its kind
 * and description. Results reach the windows through setStatus, which emits changed. Without a
 * feed address or a backend factory no backend exists, and both public actions answer with an
 * error status.
 */
#include "App/AppUpdateController.h"

#include <QDesktopServices>
#include <QNetworkReply>

#include "App/AppVersion.h"
#include "App/AppcastMetadataParser.h"
#include "App/ApplicationInfo.h"
#include "App/FeedUpdaterBackend.h"
#include "Core/DateFormatter.h"
#include "Core/Localization.h"

namespace nuvra {

namespace {

constexpr const char* kReleasePage = "https://zelvosoftware.com/nuvra";

const QString kWarningSymbol = QStringLiteral("exclamationmark.triangle.fill");

}  // namespace

std::optional<QUrl> appcastFeedURL(const QVariant& recorded) {
    // A value of another type is refused rather than converted, so a number recorded under the key
    // counts as no address.
    if (!recorded.isValid() || recorded.typeId() != QMetaType::QString) return std::nullopt;
    // Strict parsing makes a malformed address invalid instead of letting QUrl repair it into
    // something else.
    const QUrl url(recorded.toString().trimmed(), QUrl::StrictMode);
    // Only an https address with a host: anything else would be read without the protection the
    // status line promises.
    if (!isSecureAddress(url)) return std::nullopt;
    return url;
}

AppUpdateController::Options AppUpdateController::defaultOptions(SettingsStore& store) {
    Options options;
    options.feedURL = appcastFeedURL(applicationInfo().value(QString::fromLatin1(kFeedURLKey)));
    options.installedShortVersion = AppVersion::shortVersion();
    options.installedBuildNumber = AppVersion::buildNumber();
    // The store is captured by reference and must outlive each use of this factory. The limits and
    // version texts are copied here, so changing them in the returned options later affects the
    // controller's own feed download but not the backend.
    options.makeBackend = [&store, limits = options.limits, version = options.installedShortVersion,
                           build = options.installedBuildNumber](const QUrl& feed, HttpSession& session) {
        FeedUpdaterBackend::Options backend;
        backend.feed = feed;
        backend.limits = limits;
        backend.installedShortVersion = version;
        backend.installedBuildNumber = build;
        backend.releasePage = QUrl(QString::fromLatin1(kReleasePage));
        backend.openReleasePage = [](const QUrl& page) { QDesktopServices::openUrl(page); };
        return std::make_unique<FeedUpdaterBackend>(session, store, backend);
    };
    return options;
}

// Declaration order matters: m_session reads m_options.tls, so m_options has to come first, and
// m_backend comes after m_session so that it is destroyed before the session it was handed. The
// signals emitted in here reach no listener, because nobody can have connected yet; an owner reads
// the getters once after construction.
AppUpdateController::AppUpdateController(Options options, QObject* parent)
    : QObject(parent),
      m_options(std::move(options)),
      m_statusMessage(localized("Güncelleme sistemi hazırlanıyor.")),
      m_statusSystemImage(QStringLiteral("arrow.clockwise.circle")),
      m_session(std::make_unique<HttpSession>(m_options.tls)) {
    m_statusDetail = feedHostDetail();
    if (!m_options.feedURL || !m_options.makeBackend) {
        setStatus(localized("Güncelleme adresi yapılandırılmamış."), std::nullopt, kWarningSymbol, true);
        return;
    }
    // The factory has to return an object, since observeUpdater dereferences it without a test.
    m_backend = m_options.makeBackend(*m_options.feedURL, *m_session);
    observeUpdater();
    setStatus(localized("Güncelleme sistemi hazır."), feedHostDetail(), QStringLiteral("checkmark.seal.fill"), false);
    refreshAppcastMetadata();
}

// The backend member outlives this body, so it is disconnected first; a signal it sent while being
// destroyed would otherwise run handlers on fields that are already gone.
AppUpdateController::~AppUpdateController() {
    if (m_backend) m_backend->disconnect(this);
    HttpSession::cancel(m_appcastRefresh);
}

std::optional<QString> AppUpdateController::feedHostDetail() const {
    if (!m_options.feedURL || m_options.feedURL->host().isEmpty()) return std::nullopt;
    return localizedFormat("Yeni sürümler %@ üzerinden güvenli olarak denetlenir.", m_options.feedURL->host());
}

// Replaces the four status fields together and then emits changed once, so a listener does not see
// a new message beside an old symbol. Callers assign other published fields before calling this,
// which lets the same signal cover them.
void AppUpdateController::setStatus(const QString& message, const std::optional<QString>& detail, const QString& symbol,
                                    bool error) {
    m_statusMessage = message;
    m_statusDetail = detail;
    m_statusSystemImage = symbol;
    m_hasStatusError = error;
    emit changed();
}

// Copies the current values before connecting, because the backend's signals only tell of later
// changes and the getters would otherwise keep their initial false.
void AppUpdateController::observeUpdater() {
    m_canCheckForUpdates = m_backend->canCheckForUpdates();
    m_automaticallyChecksForUpdates = m_backend->automaticallyChecksForUpdates();
    connect(m_backend.get(), &UpdaterBackend::canCheckForUpdatesChanged, this, [this](bool canCheck) {
        m_canCheckForUpdates = canCheck;
        emit changed();
    });
    connect(m_backend.get(), &UpdaterBackend::automaticallyChecksForUpdatesChanged, this, [this](bool enabled) {
        m_automaticallyChecksForUpdates = enabled;
        emit changed();
    });
    connect(m_backend.get(), &UpdaterBackend::didFinishLoadingFeed, this, [this] {
        setStatus(localized("Sürüm bilgisi indirildi."), feedHostDetail(), QStringLiteral("checkmark.seal.fill"),
                  false);
    });
    connect(m_backend.get(), &UpdaterBackend::didFindValidUpdate, this, &AppUpdateController::onFoundUpdate);
    connect(m_backend.get(), &UpdaterBackend::didNotFindUpdate, this, [this] {
        m_isUpdaterCheckInProgress = false;
        reportNoUpdate();
    });
    connect(m_backend.get(), &UpdaterBackend::didAbortWithError, this, &AppUpdateController::onAborted);
    // A found update leaves the progress flag set; it is this end-of-cycle signal that clears it
    // in that case.
    connect(m_backend.get(), &UpdaterBackend::didFinishUpdateCycle, this,
            [this] { m_isUpdaterCheckInProgress = false; });
}

// Cancels an earlier download before starting a new one, so m_appcastRefresh refers to the only
// one pending. The callback holds a QPointer because the reply may finish after the controller is
// gone.
void AppUpdateController::refreshAppcastMetadata() {
    if (!m_options.feedURL) return;
    HttpSession::cancel(m_appcastRefresh);
    QPointer<AppUpdateController> self(this);
    m_appcastRefresh =
        m_session->get(*m_options.feedURL, kFeedAccept, m_options.limits, [self](const HttpOutcome& outcome) {
            // A cancelled download was stopped on purpose by this class, so it must not show up as
            // a failed check.
            if (!self || outcome.failure == HttpFailure::cancelled) return;
            if (outcome.failure != HttpFailure::none) {
                // While the backend runs a check of its own, that check decides the status, and a
                // failure of this side download stays silent.
                if (self->m_isUpdaterCheckInProgress) return;
                self->setStatus(localized("Güncelleme kontrolü tamamlanamadı."), outcome.errorText, kWarningSymbol,
                                true);
                return;
            }
            const auto supported = AppcastMetadataParser::parseSupportedUpdates(
                outcome.body, self->m_options.installedShortVersion, self->m_options.installedBuildNumber);
            self->applyAppcastMetadata(AppcastMetadataParser::newestUpdate(supported), supported);
        });
}

// Takes over the downloaded entries and shows the newest one. It does not touch
// m_requiresMandatoryUpdate, even for a mandatory entry: only an update reported by the backend,
// through applyFoundUpdate, can raise that requirement.
void AppUpdateController::applyAppcastMetadata(const std::optional<AppcastUpdateMetadata>& newest,
                                               const QList<AppcastUpdateMetadata>& supported) {
    m_supportedAppcastMetadata = supported;
    if (!newest) {
        m_latestUpdateKind = AppUpdateKind::none;
        m_latestUpdateVersionText.reset();
        // The explanation stays as long as the requirement raised by the backend is in force, so
        // the two do not drift apart.
        if (!m_requiresMandatoryUpdate) m_mandatoryUpdateDetail.reset();
        setStatus(localized("Nuvra güncel."), feedHostDetail(), QStringLiteral("checkmark.circle.fill"), false);
        return;
    }
    m_latestUpdateKind = newest->kind;
    m_latestUpdateVersionText = newest->versionText();
    const QString version = m_latestUpdateVersionText.value_or(localized("Yeni sürüm"));
    setStatus(localizedFormat("%@ hazır: %@", displayName(newest->kind), version),
              newest->detail ? newest->detail : feedHostDetail(), statusSymbol(newest->kind), false);
}

// Publishes an update the backend reported. The mandatory flag and its explanation are set or
// cleared as a pair, so finding a critical or normal update after a mandatory one lifts the
// requirement.
void AppUpdateController::applyFoundUpdate(AppUpdateKind kind, const QString& versionText,
                                           const std::optional<QString>& detail) {
    m_latestUpdateKind = kind;
    m_latestUpdateVersionText = versionText;
    if (kind == AppUpdateKind::mandatory) {
        m_requiresMandatoryUpdate = true;
        m_mandatoryUpdateDetail =
            detail ? *detail
                   : localizedFormat("Kurulu sürüm: %@. Bu sürümle devam edilemez; güncelleme kurulmalı.",
                                     AppVersion::fullVersionString(m_options.installedShortVersion,
                                                                   m_options.installedBuildNumber));
    } else {
        m_requiresMandatoryUpdate = false;
        m_mandatoryUpdateDetail.reset();
    }
    setStatus(localizedFormat("%@ hazır: %@", displayName(kind), versionText), detail ? detail : feedHostDetail(),
              statusSymbol(kind), false);
}

// Unlike an empty result in applyAppcastMetadata, the backend's word that nothing is newer also
// lifts a mandatory requirement.
void AppUpdateController::reportNoUpdate() {
    m_latestUpdateKind = AppUpdateKind::none;
    m_latestUpdateVersionText.reset();
    m_requiresMandatoryUpdate = false;
    m_mandatoryUpdateDetail.reset();
    setStatus(localized("Nuvra güncel."), feedHostDetail(), QStringLiteral("checkmark.circle.fill"), false);
}

// Looks the backend's update up among the downloaded entries to learn its kind and description. If
// the download has not finished or holds no match, the update is still announced, as a normal one
// without a description of its own.
void AppUpdateController::onFoundUpdate(const QString& displayVersion, const QString& version) {
    const auto entry = AppcastMetadataParser::matchingUpdate(displayVersion, version, m_supportedAppcastMetadata);
    // With an empty display version and version "12", the text shown is "12".
    const QString versionText = displayVersion.isEmpty() ? version : displayVersion;
    AppUpdateKind kind = entry ? entry->kind : AppUpdateKind::normal;
    if (kind == AppUpdateKind::none) kind = AppUpdateKind::normal;
    applyFoundUpdate(kind, versionText, entry ? entry->detail : std::nullopt);
}

// The domain is tested first because the codes are only compared within the updater's own domain;
// the same number from elsewhere counts as a failure.
AppUpdateController::ErrorClass AppUpdateController::classify(const UpdaterError& error) {
    if (error.domain != QLatin1String(kUpdaterErrorDomain)) return ErrorClass::failed;
    switch (error.code) {
        case kUpdaterNoUpdateError:
            return ErrorClass::noUpdate;
        case kUpdaterInstallationCanceledError:
        case kUpdaterInstallationAuthorizeLaterError:
            return ErrorClass::cancelled;
        default:
            return ErrorClass::failed;
    }
}

QString AppUpdateController::updaterErrorDetail(const UpdaterError& error) {
    if (error.domain == QLatin1String(kUpdaterErrorDomain) &&
        (error.code == kUpdaterInstallationNotWritableError || error.code == kUpdaterInstallationRootMissingError))
        return localized("Nuvra'i Uygulamalar klasörüne taşıyıp yeniden açın.");
    return error.description;
}

// Only the no-update class resets the known update. A cancelled or failed check leaves the kind,
// version and mandatory requirement as they were and changes just the status.
void AppUpdateController::onAborted(const UpdaterError& error) {
    m_isUpdaterCheckInProgress = false;
    switch (classify(error)) {
        case ErrorClass::noUpdate:
            reportNoUpdate();
            break;
        case ErrorClass::cancelled:
            setStatus(localized("Güncelleme iptal edildi."), feedHostDetail(), QStringLiteral("xmark.circle"), false);
            break;
        case ErrorClass::failed:
            setStatus(localized("Güncelleme kontrolü tamamlanamadı."), updaterErrorDetail(error), kWarningSymbol, true);
            break;
    }
}

void AppUpdateController::checkForUpdates() {
    if (!m_backend) {
        setStatus(localized("Güncelleme kontrolü şu an hazır değil."), feedHostDetail(), kWarningSymbol, true);
        return;
    }
    // The backend is asked directly rather than through the cached copy. Not being ready is
    // temporary, so it is shown without the error flag.
    if (!m_backend->canCheckForUpdates()) {
        setStatus(localized("Güncelleme kontrolü şu an hazır değil."),
                  localized("Lütfen birkaç saniye sonra tekrar deneyin."), QStringLiteral("hourglass"), false);
        return;
    }
    // Records when the check starts, not when it ends, and is set before setStatus so that the
    // same changed signal announces it.
    m_lastCheckText = sharedDateFormatter().string(Date::fromDateTime(m_options.clock()));
    setStatus(localized("Güncellemeler denetleniyor..."), feedHostDetail(),
              QStringLiteral("arrow.clockwise.circle.fill"), false);
    // Set before the call, so that a backend answering from within checkForUpdates clears the flag
    // last.
    m_isUpdaterCheckInProgress = true;
    m_backend->checkForUpdates();
}

void AppUpdateController::setAutomaticallyChecksForUpdates(bool enabled) {
    if (!m_backend) {
        m_automaticallyChecksForUpdates = false;
        setStatus(localized("Güncelleme kontrolü şu an hazır değil."), feedHostDetail(), kWarningSymbol, true);
        return;
    }
    m_backend->setAutomaticallyChecksForUpdates(enabled);
    // Read back rather than copied from the argument, so the published value is what the backend
    // actually holds.
    m_automaticallyChecksForUpdates = m_backend->automaticallyChecksForUpdates();
    if (enabled)
        setStatus(localized("Otomatik güncelleme denetimi açık."), feedHostDetail(),
                  QStringLiteral("checkmark.circle.fill"), false);
    else
        setStatus(localized("Otomatik güncelleme denetimi kapalı."), feedHostDetail(), QStringLiteral("pause.circle"),
                  false);
}

}  // namespace nuvra

/*
 * Runs update checks, on request or by timer, and reports them through signals. Both routes end in
 * startCheck(), which fetches the feed, has it parsed and announces a newer entry, no update or an
 * error, then the end of the cycle. m_check holds the running request and is what
 * canCheckForUpdates() looks at, so a second check is turned away until the first finishes. The
 * stored setting decides whether the timer runs.
 */
#include "App/FeedUpdaterBackend.h"

#include <QNetworkReply>

#include "App/AppcastMetadataParser.h"
#include "App/ReleasePageReader.h"
#include "Core/SettingsStore.h"

namespace nuvra {

FeedUpdaterBackend::FeedUpdaterBackend(HttpSession& session, SettingsStore& store, Options options, QObject* parent)
    : UpdaterBackend(parent), m_session(session), m_store(store), m_options(std::move(options)) {
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (canCheckForUpdates()) startCheck(false);
    });
    scheduleAutomaticChecks();
}

FeedUpdaterBackend::~FeedUpdaterBackend() {
    // Set before the cancel, because abort() can emit the reply's finished signal at once; the
    // completion then sees the flag and emits nothing from an object being destroyed.
    m_destroying = true;
    HttpSession::cancel(m_check);
}

bool FeedUpdaterBackend::automaticallyChecksForUpdates() const {
    return m_store.boolValue(QString::fromLatin1(kAutomaticUpdateChecksKey)).value_or(false);
}

void FeedUpdaterBackend::setAutomaticallyChecksForUpdates(bool enabled) {
    m_store.setValue(QString::fromLatin1(kAutomaticUpdateChecksKey), enabled);
    scheduleAutomaticChecks();
    emit automaticallyChecksForUpdatesChanged(automaticallyChecksForUpdates());
}

void FeedUpdaterBackend::scheduleAutomaticChecks() {
    if (automaticallyChecksForUpdates())
        m_timer.start(m_options.checkInterval);
    else
        m_timer.stop();
}

void FeedUpdaterBackend::checkForUpdates() {
    if (canCheckForUpdates()) startCheck(true);
}

void FeedUpdaterBackend::startCheck(bool requestedByUser) {
    QPointer<FeedUpdaterBackend> self(this);
    m_check = m_session.get(
        m_options.feed, kFeedAccept, m_options.limits, [self, requestedByUser](const HttpOutcome& outcome) {
            if (!self || self->m_destroying) return;
            // Cleared before the signal, so a slot that asks canCheckForUpdates() gets the same
            // answer as the signal carries.
            self->m_check = nullptr;
            emit self->canCheckForUpdatesChanged(true);
            if (outcome.failure == HttpFailure::cancelled) {
                emit self->didAbortWithError(
                    {QString::fromLatin1(kUpdaterErrorDomain), kUpdaterInstallationCanceledError, outcome.errorText});
            } else if (outcome.failure != HttpFailure::none) {
                emit self->didAbortWithError(
                    {QString::fromLatin1(kUpdaterErrorDomain), kUpdaterFeedError, outcome.errorText});
            } else {
                emit self->didFinishLoadingFeed();
                const auto supported = AppcastMetadataParser::parseSupportedUpdates(
                    outcome.body, self->m_options.installedShortVersion, self->m_options.installedBuildNumber);
                if (const auto newest = AppcastMetadataParser::newestUpdate(supported)) {
                    emit self->didFindValidUpdate(newest->shortVersion.value_or(QString()),
                                                  newest->buildNumber.value_or(QString()));
                    if (self && requestedByUser && self->m_options.openReleasePage) {
                        // When releasePageOf() gives nothing for this version, the configured page
                        // is used; if that is invalid too, no page opens.
                        const QUrl page = releasePageOf(outcome.body, newest->shortVersion.value_or(QString()),
                                                        newest->buildNumber.value_or(QString()))
                                              .value_or(self->m_options.releasePage);
                        if (page.isValid()) self->m_options.openReleasePage(page);
                    }
                } else {
                    emit self->didNotFindUpdate();
                }
            }
            if (self) emit self->didFinishUpdateCycle();
        });
    // For an address that is not https, get() returns null and reports the failure later from the
    // event loop. No request is running then, so checking is not announced as unavailable.
    if (m_check) emit canCheckForUpdatesChanged(false);
}

}  // namespace nuvra

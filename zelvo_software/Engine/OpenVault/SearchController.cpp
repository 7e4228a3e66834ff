// Content search of the open vault and its in-memory text index: answers from the index first, the
// search worker for the rest; late results of another vault, or of a closed one, are dropped.

#include "Engine/OpenVault/SearchController.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Core/CancellationToken.h"
#include "Core/ComputePool.h"
#include "Core/LocalizedText.h"
#include "Core/TextUtilities.h"
#include "Engine/EngineEnvironment.h"
#include "Engine/EnginePreferences.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Operations/WorkerResultAdoption.h"
#include "Engine/TemporaryStorage/TemporaryStorageController.h"
#include "Engine/VaultPathRules.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"

namespace nuvra {

// The scope starts at names, so until another scope is set runContentSearch stops at its early
// exit and neither the index nor the worker is asked. The field is written directly, not through
// setPreviewSearchScope, so building the controller neither stores a preference nor starts a
// search.
SearchController::SearchController(Context context, QObject* parent) : QObject(parent), m_context(context) {
    m_previewSearchScope = PreviewSearchScope::names;
}

SearchController::~SearchController() = default;

// Clears what was derived from one vault's content but leaves the search text and scope alone. It
// cancels no task: a search or build still under way has to be stopped separately, or be turned
// away by its own check when it returns.
void SearchController::forgetVaultResults() {
    setContentSearchMatches({});
    setIsContentSearchRunning(false);
    setActiveTextIndexSnapshot(std::nullopt);
    setIsTextIndexBuilding(false);
}

// The entry map and the prepared texts both derive from the snapshot, so they change here
// together, before the signal, and a listener never sees the new snapshot beside the old map. A
// caller that already holds prepared texts must store them after this call, because it drops them.
void SearchController::setActiveTextIndexSnapshot(const std::optional<ArchiveTextIndexSnapshot>& value) {
    m_activeTextIndexSnapshot = value;
    m_activeTextIndexEntryMap = value ? value->entriesByPath() : QHash<QString, ArchiveTextIndexEntry>();
    // Prepared again by whoever publishes a snapshot it built; never left describing another one.
    m_preparedTextIndex.reset();
    emit activeTextIndexSnapshotChanged();
}

namespace {

// Foundation's distant past (year 1), for a vault whose modification date cannot be read.
constexpr double kDistantPastReferenceSeconds = -63'114'076'800.0;

Date contentModificationDate(const QString& path) {
    const QDateTime modified = QFileInfo(path).lastModified();
    return modified.isValid() ? Date::fromDateTime(modified) : Date::fromReferenceSeconds(kDistantPastReferenceSeconds);
}

// Deletes the cache file an earlier version kept per vault; the index is never written to disk now.
void removeLegacyTextIndexFile(const QString& vaultURL) {
    const QString folder = legacyCacheFolder(QStringLiteral("TextIndex"));
    // The result of the removal is ignored, so a vault that has no such file passes through here
    // without effect and the call can be repeated.
    QFile::remove(QDir(folder).filePath(SearchController::legacyTextIndexFileName(vaultURL) + QStringLiteral(".json")));
}

}  // namespace

QString SearchController::legacyTextIndexFileName(const QString& vaultURL) {
    return TextIndexSearch::legacyFileName(vaultURL);
}

void SearchController::updateSearchText(const QString& text) {
    setSearchText(text);
    runContentSearch();
}

// The scope is set before the search runs because runContentSearch reads it back from the state.
// Changing to names therefore cancels a running content search and clears its matches.
void SearchController::setPreviewSearchScope(PreviewSearchScope scope) {
    setPreviewSearchScopeState(scope);
    m_context.preferences.storePreviewSearchScope(scope);
    runContentSearch();
}

// With a search text and an indexed item, the content match wins and the item's flattened index
// text stands in when there is none. Without an index entry, or with an empty search text, only a
// content match can give a snippet, otherwise the result is nullopt.
std::optional<QString> SearchController::searchSnippet(const ArchiveItem& item) const {
    // The index is looked up by the nfc form of the path but the matches by the path as it stands,
    // so the two keys must not be swapped.
    const auto entry = activeTextIndexEntryMap().constFind(nfc(item.path));
    const auto match = contentSearchMatches().constFind(item.path);
    if (entry != activeTextIndexEntryMap().cend() && !searchText().isEmpty()) {
        if (match != contentSearchMatches().cend()) return *match;
        return TextIndexSearch::flattened(entry->displayText);
    }
    if (match != contentSearchMatches().cend()) return *match;
    return std::nullopt;
}

// Splits the query between index and worker. It ends in one of four ways: nothing to search, a
// large index handed to searchLargeIndex, a small index that answers everything at once, or a
// small index whose matches travel with the worker search and are published together with its
// result.
void SearchController::runContentSearch() {
    // Cancelled before the matches are cleared, so that the search being replaced cannot later
    // publish its result over the new one.
    m_searchTask.cancel();
    setContentSearchMatches({});
    // The query is trimmed, so a text of spaces alone counts as empty and leaves through the exit
    // below.
    const QString query = LocalizedText::trimmed(searchText());
    if (!m_context.openVault.isPreviewMode() || query.isEmpty() || previewSearchScope() == PreviewSearchScope::names) {
        setIsContentSearchRunning(false);
        m_context.openVault.refreshFilteredItems();
        return;
    }

    QList<ArchiveItem> workerCandidates;
    for (const ArchiveItem& item : TextIndexSearch::contentSearchCandidates(m_context.openVault.previewItems())) {
        const auto entry = activeTextIndexEntryMap().constFind(nfc(item.path));
        // A truncated entry is searched in the index and by the worker too, since the index lacks
        // the rest of its text. With ten candidates, seven fully indexed, one truncated and two
        // missing, the worker gets three.
        if (entry == activeTextIndexEntryMap().cend() || entry->isTruncated) workerCandidates.append(item);
    }
    // Covers a snapshot that was set without prepared texts. The result is kept, so later searches
    // of the same snapshot don't prepare it again.
    if (activeTextIndexSnapshot() && !m_preparedTextIndex)
        m_preparedTextIndex = TextIndexSearch::prepare(activeTextIndexSnapshot()->entries);
    // This shared copy keeps the prepared texts alive for the search even if a new snapshot resets
    // the member meanwhile.
    const std::shared_ptr<const TextIndexSearch::Prepared> index =
        activeTextIndexSnapshot() ? m_preparedTextIndex : nullptr;

    if (index && index->characters > TextIndexSearch::inlineSearchCharacters) {
        // A large index is searched on a helper thread; the result counts only while this search is
        // still the current one of the same vault.
        setIsContentSearchRunning(!workerCandidates.isEmpty());
        // Replacing the task before stamping it makes this search the current one; the stamp is
        // what the coroutine later checks before it touches any state.
        const TaskHandle task = startSearchTask();
        searchLargeIndex(m_context.runner.stamp(task), index, query, std::move(workerCandidates));
        return;
    }
    TextMap indexMatches;
    if (index) {
        const QHash<QString, QString> found = TextIndexSearch::search(*index, query);
        for (auto it = found.cbegin(); it != found.cend(); ++it) indexMatches.insert(it.key(), it.value());
    }
    // The index covered every candidate in full, so the matches are final and no task is started.
    if (workerCandidates.isEmpty()) {
        setContentSearchMatches(indexMatches);
        setIsContentSearchRunning(false);
        m_context.openVault.refreshFilteredItems();
        return;
    }

    setIsContentSearchRunning(true);
    const TaskHandle task = startSearchTask();
    searchWithWorker(m_context.runner.stamp(task), std::move(workerCandidates), query, std::move(indexMatches));
}

// The parameters are taken by value because the coroutine goes on after runContentSearch has
// returned, when references to its locals would dangle.
QCoro::Task<> SearchController::searchLargeIndex(FlowStamp flow, std::shared_ptr<const TextIndexSearch::Prepared> index,
                                                 QString query, QList<ArchiveItem> workerCandidates) {
    QPointer<SearchController> guard(this);
    QFuture<QHash<QString, QString>> searching =
        ComputePool::shared().run([index, query] { return TextIndexSearch::search(*index, query); });
    const QHash<QString, QString> found = co_await searching;
    // The guard is tested first: if the controller was destroyed during the wait, reading
    // m_context would already be invalid.
    if (!guard || !m_context.runner.isStillWanted(flow)) co_return;
    TextMap indexMatches;
    for (auto it = found.cbegin(); it != found.cend(); ++it) indexMatches.insert(it.key(), it.value());
    if (workerCandidates.isEmpty()) {
        setContentSearchMatches(indexMatches);
        setIsContentSearchRunning(false);
        m_context.openVault.refreshFilteredItems();
        co_return;
    }
    // Named before the await: g++ 12 destroys temporaries of a co_await expression twice.
    QCoro::Task<> workerSearch = searchWithWorker(flow, std::move(workerCandidates), query, std::move(indexMatches));
    co_await workerSearch;
}

QCoro::Task<> SearchController::searchWithWorker(FlowStamp flow, QList<ArchiveItem> candidates, QString query,
                                                 TextMap indexMatches) {
    // The source is copied before the wait, so the job keeps reading from the vault it was started
    // for even if another is opened meanwhile.
    const OpenVaultItemSource source = m_context.openVault.openVaultItemSource();
    ArchiveBackgroundWorker* worker = &m_context.worker;
    QPointer<SearchController> guard(this);
    // The lambda holds its own copy of source, and with it the shared context, so the raw pointer
    // passed to the worker stays valid for the whole job.
    QFuture<BackgroundSearchResult> future = worker->run(flow.task.token(), [worker, candidates, query, source] {
        return worker->search(candidates, query, source.extraction, source.decrypted, source.context.get(),
                              source.hidden);
    });

    BackgroundSearchResult result;
    try {
        result = co_await future;
    } catch (const TaskCancelled&) {
        // Only the current search speaks for the running flag: a replaced one (skipped before it started,
        // or stopped on its way) must not clear it while its successor still runs.
        if (guard && m_searchTask.isCurrent(flow.task)) setIsContentSearchRunning(false);
        co_return;
    } catch (...) {
        // A failure of a search nobody waits for changes nothing. For the wanted one, the index
        // matches carried along are given up as well, and the list is refreshed with no content
        // matches.
        if (!guard || !m_context.runner.isStillWanted(flow)) co_return;
        setIsContentSearchRunning(false);
        setContentSearchMatches({});
        m_context.openVault.refreshFilteredItems();
        co_return;
    }
    if (!guard || !m_context.runner.isStillWanted(flow)) {
        // Cancelled, or its vault closed or replaced: a decryption it made belongs to nobody.
        const std::optional<QString>& plaintext = result.materializedArchiveURL;
        // The order of the two tests matters: m_context is reached only after removeIfOwnerGone
        // has returned false, and the path is read only when there is one.
        if (!removeIfOwnerGone(guard, plaintext) && plaintext)
            m_context.temporaryStorage.removeSecurely({*plaintext}, removalAfter(true));
        co_return;
    }
    if (result.materializedArchiveURL) {
        // Adopted only as the working archive of the vault it was decrypted from, and only when the vault
        // has none yet; anything else is plaintext nobody owns.
        const bool ofOpenVault =
            source.context && m_context.openVault.activeArchiveURL() &&
            source.context->archiveURL == *m_context.openVault.activeArchiveURL() &&
            m_context.openVault.activeArchiveRecoveryContext() &&
            m_context.openVault.activeArchiveRecoveryContext()->archiveURL == source.context->archiveURL;
        // Another flow, such as an export, can have supplied a working archive during the wait.
        // This second copy is then removed instead of replacing the first.
        if (ofOpenVault && !m_context.openVault.activeDecryptedArchiveURL()) {
            // The archive has to be set before the rebuild, because rebuildTextIndex drops the
            // index when the vault has neither an extraction folder nor a decrypted archive.
            m_context.openVault.setActiveDecryptedArchive(result.materializedArchiveURL);
            rebuildTextIndex(*m_context.openVault.activeArchiveURL(), m_context.openVault.previewItems());
        } else {
            m_context.temporaryStorage.removeSecurely({*result.materializedArchiveURL});
        }
    }
    // Worker matches go in after the index matches, so for a truncated item found by both the
    // worker's text is the one kept.
    for (auto it = result.matches.cbegin(); it != result.matches.cend(); ++it)
        indexMatches.insert(it.key(), it.value());
    setContentSearchMatches(indexMatches);
    setIsContentSearchRunning(false);
    m_context.openVault.refreshFilteredItems();
}

// Replaces any build under way. The old snapshot stays usable while the new one is built, and is
// dropped only when there is nothing to index or no plaintext to read it from.
void SearchController::rebuildTextIndex(const QString& vaultURL, const QList<ArchiveItem>& items) {
    m_textIndexTask.cancel();
    removeLegacyTextIndexFile(vaultURL);
    QList<ArchiveItem> candidates = TextIndexSearch::textIndexCandidates(items);
    if (candidates.isEmpty() ||
        (!m_context.openVault.activeExtractionURL() && !m_context.openVault.activeDecryptedArchiveURL())) {
        setActiveTextIndexSnapshot(std::nullopt);
        setIsTextIndexBuilding(false);
        return;
    }
    setIsTextIndexBuilding(true);
    const TaskHandle task = startTextIndexTask();
    buildTextIndex(m_context.runner.stamp(task), vaultURL, std::move(candidates));
}

// Path, date and identity are taken before the wait, so they describe the vault file as it was
// when the build began, while builtAt is set once the texts are ready.
QCoro::Task<> SearchController::buildTextIndex(FlowStamp flow, QString vaultURL, QList<ArchiveItem> candidates) {
    ArchiveTextIndexSnapshot snapshot;
    snapshot.archivePath = vaultURL;
    snapshot.archiveName = VaultPathRules::lastPathComponent(vaultURL);
    snapshot.archiveModifiedAt = contentModificationDate(vaultURL);
    snapshot.archiveIdentity = ArchiveFileIdentity::ofFile(vaultURL);
    const std::optional<QString> extraction = m_context.openVault.activeExtractionURL();
    const std::optional<QString> decrypted = m_context.openVault.activeDecryptedArchiveURL();
    ArchiveBackgroundWorker* worker = &m_context.worker;
    QPointer<SearchController> guard(this);
    QFuture<std::shared_ptr<const TextIndexSearch::Prepared>> future =
        worker->run(flow.task.token(), [worker, candidates, extraction, decrypted] {
            // Prepared here, off the GUI thread: the texts are folded once per build, not per keystroke.
            return TextIndexSearch::prepare(worker->buildTextIndex(candidates, extraction, decrypted));
        });

    std::shared_ptr<const TextIndexSearch::Prepared> prepared;
    try {
        prepared = co_await future;
    } catch (...) {
        // Cancellation and failure both end here and leave the previous snapshot in place. A
        // replaced build leaves the flag alone, since it now belongs to its successor.
        if (guard && m_textIndexTask.isCurrent(flow.task)) setIsTextIndexBuilding(false);
        co_return;
    }
    if (!guard || !m_context.runner.isStillWanted(flow)) co_return;
    snapshot.builtAt = Date::now();
    // The entries are copied out before prepared is moved into the call below, so snapshot and
    // prepared texts come from the same build.
    snapshot.entries = prepared->entries;
    removeLegacyTextIndexFile(vaultURL);
    applyTextIndexSnapshot(std::move(snapshot), vaultURL, std::move(prepared));
}

void SearchController::applyTextIndexSnapshot(ArchiveTextIndexSnapshot snapshot, const QString& vaultURL,
                                              std::shared_ptr<const TextIndexSearch::Prepared> prepared) {
    if (!m_context.openVault.activeArchiveURL() || *m_context.openVault.activeArchiveURL() != vaultURL)
        return;  // closed, or another vault open
    setActiveTextIndexSnapshot(std::move(snapshot));
    // Must follow the setter above, which resets this member. If no prepared texts were passed it
    // stays null and the next content search prepares them.
    m_preparedTextIndex = std::move(prepared);
    setIsTextIndexBuilding(false);
    // A content search in progress is run again, so items that needed the worker can now be
    // answered from the index. This doesn't go round in circles: a search starts a rebuild only
    // when it supplies the vault's first working archive.
    if (previewSearchScope() != PreviewSearchScope::names && !LocalizedText::trimmed(searchText()).isEmpty())
        runContentSearch();
}

}  // namespace nuvra

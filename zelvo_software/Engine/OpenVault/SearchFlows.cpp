// Content search of the open vault and its in-memory text index: answers from the index first, the
// search worker for the rest; late results of another vault, or of a closed one, are dropped.

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Core/CancellationToken.h"
#include "Core/ComputePool.h"
#include "Core/LocalizedText.h"
#include "Core/TextUtilities.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/EngineEnvironment.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/VaultPathRules.h"

namespace nuvra {

namespace {

// Foundation's distant past (year 1), for a vault whose modification date cannot be read.
constexpr double kDistantPastReferenceSeconds = -63'114'076'800.0;

// A file that is missing or can't be read gives an invalid time, which is replaced by the fixed
// early date so that the snapshot still carries a value.
Date contentModificationDate(const QString& path) {
    const QDateTime modified = QFileInfo(path).lastModified();
    return modified.isValid() ? Date::fromDateTime(modified) : Date::fromReferenceSeconds(kDistantPastReferenceSeconds);
}

// Deletes the cache file an earlier version kept per vault; the index is never written to disk now.
void removeLegacyTextIndexFile(const QString& vaultURL) {
    const QString folder = applicationSupportSubdirectory(QStringLiteral("TextIndex"));
    // A missing file makes the removal fail without consequence, so this may run both before and
    // after a build.
    QFile::remove(QDir(folder).filePath(ArchiveEngine::legacyTextIndexFileName(vaultURL) + QStringLiteral(".json")));
}

}  // namespace

QString ArchiveEngine::legacyTextIndexFileName(const QString& vaultURL) {
    return TextIndexSearch::legacyFileName(vaultURL);
}

// The text is stored first because runContentSearch takes its query from the controller's state
// and not from an argument.
void ArchiveEngine::updateSearchText(const QString& text) {
    openVault().search().setSearchText(text);
    runContentSearch();
}

// Uses the plain state setter and stores the preference itself, then searches once. The new scope
// must be in place by then, as it decides whether content is searched at all.
void ArchiveEngine::setPreviewSearchScope(PreviewSearchScope scope) {
    openVault().search().setPreviewSearchScopeState(scope);
    m_preferences.storePreviewSearchScope(scope);
    runContentSearch();
}

// Tries the content match first in either case. The flattened index text is a fallback only for an
// indexed item while there is a search text; an item with neither a match nor such an entry yields
// nullopt.
std::optional<QString> ArchiveEngine::searchSnippet(const ArchiveItem& item) const {
    // Two different keys are used here: the nfc form of the path for the index map, the unchanged
    // path for the matches.
    const auto entry = openVault().search().activeTextIndexEntryMap().constFind(nfc(item.path));
    const auto match = openVault().search().contentSearchMatches().constFind(item.path);
    if (entry != openVault().search().activeTextIndexEntryMap().cend() &&
        !openVault().search().searchText().isEmpty()) {
        if (match != openVault().search().contentSearchMatches().cend()) return *match;
        return TextIndexSearch::flattened(entry->displayText);
    }
    if (match != openVault().search().contentSearchMatches().cend()) return *match;
    return std::nullopt;
}

// The engine runs the search and owns its task, while matches, flags, snapshot and prepared texts
// live in the search controller. Every path that starts no task clears the running flag and
// refreshes the list itself; otherwise the coroutine does so when it finishes.
void ArchiveEngine::runContentSearch() {
    // Comes before anything is cleared or started, so an earlier search still waiting for its
    // result is no longer the wanted one when it resumes.
    m_searchTask.cancel();
    openVault().search().setContentSearchMatches({});
    const QString query = LocalizedText::trimmed(openVault().search().searchText());
    // Outside preview mode, with a blank query or in the names scope, the content matches stay
    // empty and only the list is refreshed.
    if (!openVault().isPreviewMode() || query.isEmpty() ||
        openVault().search().previewSearchScope() == PreviewSearchScope::names) {
        openVault().search().setIsContentSearchRunning(false);
        refreshFilteredItems();
        return;
    }

    QList<ArchiveItem> workerCandidates;
    for (const ArchiveItem& item : TextIndexSearch::contentSearchCandidates(openVault().previewItems())) {
        const auto entry = openVault().search().activeTextIndexEntryMap().constFind(nfc(item.path));
        // Only complete entries spare the worker. If every candidate is indexed and one of them is
        // truncated, the worker still gets that one, because its match may lie beyond the indexed
        // part.
        if (entry == openVault().search().activeTextIndexEntryMap().cend() || entry->isTruncated)
            workerCandidates.append(item);
    }
    SearchController& search = openVault().search();
    // The preparation happens here only when the snapshot arrived without it; a snapshot from
    // buildTextIndex normally brings its own.
    if (search.activeTextIndexSnapshot() && !search.m_preparedTextIndex)
        search.m_preparedTextIndex = TextIndexSearch::prepare(search.activeTextIndexSnapshot()->entries);
    // Without a snapshot this is null and the whole search falls to the worker. Otherwise the
    // local copy shares ownership, so replacing the index doesn't free the texts under a running
    // search.
    const std::shared_ptr<const TextIndexSearch::Prepared> index =
        search.activeTextIndexSnapshot() ? search.m_preparedTextIndex : nullptr;

    // The comparison is strict: an index of exactly inlineSearchCharacters is still searched right
    // here, on the calling thread.
    if (index && index->characters > TextIndexSearch::inlineSearchCharacters) {
        // A large index is searched on a helper thread; the result counts only while this search is
        // still the current one of the same vault.
        openVault().search().setIsContentSearchRunning(!workerCandidates.isEmpty());
        // The stamp is made from the new task, so starting a further search makes this one stale.
        const TaskHandle task = startSearchTask();
        searchLargeIndex(stamp(task), index, query, std::move(workerCandidates));
        return;
    }
    TextMap indexMatches;
    if (index) {
        // Searched without a wait, so these matches need no check for a changed vault.
        const QHash<QString, QString> found = TextIndexSearch::search(*index, query);
        for (auto it = found.cbegin(); it != found.cend(); ++it) indexMatches.insert(it.key(), it.value());
    }
    if (workerCandidates.isEmpty()) {
        openVault().search().setContentSearchMatches(indexMatches);
        openVault().search().setIsContentSearchRunning(false);
        refreshFilteredItems();
        return;
    }

    openVault().search().setIsContentSearchRunning(true);
    // The index matches are handed over and not shown yet; they appear together with the worker's,
    // in one update.
    const TaskHandle task = startSearchTask();
    searchWithWorker(stamp(task), std::move(workerCandidates), query, std::move(indexMatches));
}

// Searches the index off the calling thread and then either publishes or passes its matches on.
// The same stamp goes to searchWithWorker, so both stages count as one search and a single
// cancellation ends both.
QCoro::Task<> ArchiveEngine::searchLargeIndex(FlowStamp flow, std::shared_ptr<const TextIndexSearch::Prepared> index,
                                              QString query, QList<ArchiveItem> workerCandidates) {
    QPointer<ArchiveEngine> guard(this);
    QFuture<QHash<QString, QString>> searching =
        ComputePool::shared().run([index, query] { return TextIndexSearch::search(*index, query); });
    const QHash<QString, QString> found = co_await searching;
    // Nothing of the engine may be touched before this test, since it can have been destroyed or
    // its search replaced during the wait.
    if (!guard || !isStillWanted(flow)) co_return;
    TextMap indexMatches;
    for (auto it = found.cbegin(); it != found.cend(); ++it) indexMatches.insert(it.key(), it.value());
    if (workerCandidates.isEmpty()) {
        openVault().search().setContentSearchMatches(indexMatches);
        openVault().search().setIsContentSearchRunning(false);
        refreshFilteredItems();
        co_return;
    }
    // Named before the await: g++ 12 destroys temporaries of a co_await expression twice.
    QCoro::Task<> workerSearch = searchWithWorker(flow, std::move(workerCandidates), query, std::move(indexMatches));
    co_await workerSearch;
}

QCoro::Task<> ArchiveEngine::searchWithWorker(FlowStamp flow, QList<ArchiveItem> candidates, QString query,
                                              TextMap indexMatches) {
    // Taken before the wait: it is also what the result is compared with later, to tell whether
    // the vault now open is the one that was searched.
    const OpenVaultItemSource source = openVault().openVaultItemSource();
    ArchiveBackgroundWorker* worker = m_searchWorker.get();
    QPointer<ArchiveEngine> guard(this);
    // Everything the job reads is captured by value. The copy of source keeps the access context
    // alive behind the raw pointer given to search.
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
        if (guard && m_searchTask.isCurrent(flow.task)) openVault().search().setIsContentSearchRunning(false);
        co_return;
    } catch (...) {
        // An outdated failure is dropped silently. A current one clears the flag and leaves no
        // matches, not even those the index had already found.
        if (!guard || !isStillWanted(flow)) co_return;
        openVault().search().setIsContentSearchRunning(false);
        openVault().search().setContentSearchMatches({});
        refreshFilteredItems();
        co_return;
    }
    if (!guard || !isStillWanted(flow)) {
        // Cancelled, or its vault closed or replaced: a decryption it made belongs to nobody.
        if (guard && result.materializedArchiveURL) {
            // With the engine still there the plaintext goes through its own removal; the other
            // branch can't use any member and removes the file directly.
            removeSecurely({*result.materializedArchiveURL});
        } else if (result.materializedArchiveURL) {
            FileService::securelyRemoveItem(*result.materializedArchiveURL);  // no worker left
        }
        co_return;
    }
    if (result.materializedArchiveURL) {
        // Adopted only as the working archive of the vault it was decrypted from, and only when the vault
        // has none yet; anything else is plaintext nobody owns.
        const bool ofOpenVault = source.context && openVault().activeArchiveURL() &&
                                 source.context->archiveURL == *openVault().activeArchiveURL() &&
                                 openVault().activeArchiveRecoveryContext() &&
                                 openVault().activeArchiveRecoveryContext()->archiveURL == source.context->archiveURL;
        // Both conditions are judged after the wait, because the vault may have gained a working
        // archive in the meantime. In that case the existing one stays and the new copy is
        // removed.
        if (ofOpenVault && !openVault().activeDecryptedArchiveURL()) {
            // Set first, since the rebuild below reads the working archive from the open vault and
            // would otherwise find no source when there is no extraction folder.
            openVault().setActiveDecryptedArchive(result.materializedArchiveURL);
            rebuildTextIndex(*openVault().activeArchiveURL(), openVault().previewItems());
        } else {
            removeSecurely({*result.materializedArchiveURL});
        }
    }
    // The worker's matches are added last and so take precedence for a truncated item that the
    // index matched too.
    for (auto it = result.matches.cbegin(); it != result.matches.cend(); ++it)
        indexMatches.insert(it.key(), it.value());
    openVault().search().setContentSearchMatches(indexMatches);
    openVault().search().setIsContentSearchRunning(false);
    refreshFilteredItems();
}

// The vault is never decrypted just for the index: without an extraction folder or a working
// archive the index is cleared. In the other case the previous index keeps answering searches
// until the new one is applied.
void ArchiveEngine::rebuildTextIndex(const QString& vaultURL, const QList<ArchiveItem>& items) {
    m_textIndexTask.cancel();
    removeLegacyTextIndexFile(vaultURL);
    QList<ArchiveItem> candidates = TextIndexSearch::textIndexCandidates(items);
    if (candidates.isEmpty() || (!openVault().activeExtractionURL() && !openVault().activeDecryptedArchiveURL())) {
        openVault().search().setActiveTextIndexSnapshot(std::nullopt);
        openVault().search().setIsTextIndexBuilding(false);
        return;
    }
    openVault().search().setIsTextIndexBuilding(true);
    const TaskHandle task = startTextIndexTask();
    buildTextIndex(stamp(task), vaultURL, std::move(candidates));
}

// Gathers the vault's details and its plaintext sources up front, then waits for the worker. A
// vault opened meanwhile can't mix into the snapshot, because nothing but the result and the
// finishing time is added after the wait.
QCoro::Task<> ArchiveEngine::buildTextIndex(FlowStamp flow, QString vaultURL, QList<ArchiveItem> candidates) {
    ArchiveTextIndexSnapshot snapshot;
    snapshot.archivePath = vaultURL;
    snapshot.archiveName = VaultPathRules::lastPathComponent(vaultURL);
    snapshot.archiveModifiedAt = contentModificationDate(vaultURL);
    snapshot.archiveIdentity = ArchiveFileIdentity::ofFile(vaultURL);
    const std::optional<QString> extraction = openVault().activeExtractionURL();
    const std::optional<QString> decrypted = openVault().activeDecryptedArchiveURL();
    ArchiveBackgroundWorker* worker = m_searchWorker.get();
    QPointer<ArchiveEngine> guard(this);
    QFuture<std::shared_ptr<const TextIndexSearch::Prepared>> future =
        worker->run(flow.task.token(), [worker, candidates, extraction, decrypted] {
            // Prepared here, off the GUI thread: the texts are folded once per build, not per keystroke.
            return TextIndexSearch::prepare(worker->buildTextIndex(candidates, extraction, decrypted));
        });

    std::shared_ptr<const TextIndexSearch::Prepared> prepared;
    try {
        prepared = co_await future;
    } catch (...) {
        // Any exception, cancellation included, abandons the build and keeps the earlier snapshot.
        // The flag is cleared only by the current build, as a newer one may be running.
        if (guard && m_textIndexTask.isCurrent(flow.task)) openVault().search().setIsTextIndexBuilding(false);
        co_return;
    }
    if (!guard || !isStillWanted(flow)) co_return;
    snapshot.builtAt = Date::now();
    // Copied while prepared still owns them; the pointer itself is moved away two steps further
    // down.
    snapshot.entries = prepared->entries;
    removeLegacyTextIndexFile(vaultURL);
    applyTextIndexSnapshot(std::move(snapshot), vaultURL, std::move(prepared));
}

void ArchiveEngine::applyTextIndexSnapshot(ArchiveTextIndexSnapshot snapshot, const QString& vaultURL,
                                           std::shared_ptr<const TextIndexSearch::Prepared> prepared) {
    // Compares paths once more because this method can also be called without a stamp, with a
    // snapshot for a vault that is no longer the open one.
    if (!openVault().activeArchiveURL() || *openVault().activeArchiveURL() != vaultURL)
        return;  // closed, or another vault open
    openVault().search().setActiveTextIndexSnapshot(std::move(snapshot));
    // Stored after the snapshot, whose setter throws away the prepared texts; in the reverse order
    // the next search would have to prepare them again.
    openVault().search().m_preparedTextIndex = std::move(prepared);
    openVault().search().setIsTextIndexBuilding(false);
    // Repeats an active content search against the new index and cancels the one under way. In the
    // names scope or with a blank text there is nothing to repeat.
    if (openVault().search().previewSearchScope() != PreviewSearchScope::names &&
        !LocalizedText::trimmed(openVault().search().searchText()).isEmpty())
        runContentSearch();
}

}  // namespace nuvra

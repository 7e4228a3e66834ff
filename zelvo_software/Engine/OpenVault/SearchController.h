#pragma once

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "Engine/EngineState.h"
#include "Engine/FlowStamp.h"
#include "Engine/OpenVault/TextIndexSearch.h"
#include "Engine/TaskHandle.h"
#include "Models/ArchiveItem.h"
#include "Models/ArchiveTextIndexEntry.h"
#include "Models/ArchiveTextIndexSnapshot.h"
#include "Models/SettingsEnums.h"

namespace nuvra {

class ArchiveEngine;
class EnginePreferences;

// The browser's search of the open vault: the filter text and its scope, the content search's matches
// and the in-memory text index. The engine owns one (through the open-vault controller) on the GUI
// thread; views read its state and call its operations, which answer from the index first and hand the
// rest to the search worker. Late results of another vault, or of a closed one, are dropped.
class SearchController : public QObject {
    Q_OBJECT

    NUVRA_ENGINE_STATE(QString, searchText, setSearchText);
    NUVRA_ENGINE_STATE(nuvra::PreviewSearchScope, previewSearchScope, setPreviewSearchScopeState);
    NUVRA_ENGINE_STATE(nuvra::TextMap, contentSearchMatches, setContentSearchMatches);
    NUVRA_ENGINE_STATE(bool, isContentSearchRunning, setIsContentSearchRunning);
    // Setting the snapshot rebuilds the entry map and drops the prepared texts.
    NUVRA_ENGINE_STATE_CUSTOM(std::optional<nuvra::ArchiveTextIndexSnapshot>, activeTextIndexSnapshot,
                              setActiveTextIndexSnapshot);
    NUVRA_ENGINE_STATE(bool, isTextIndexBuilding, setIsTextIndexBuilding);

public:
    // The chosen search scope is written back to `preferences`.
    SearchController(ArchiveEngine& engine, EnginePreferences& preferences, QObject* parent = nullptr);
    ~SearchController() override;

    const QHash<QString, ArchiveTextIndexEntry>& activeTextIndexEntryMap() const { return m_activeTextIndexEntryMap; }

    // --- Content search and the text index ---

    // The search field changed: stores the text and searches again.
    void updateSearchText(const QString& text);
    void setPreviewSearchScope(PreviewSearchScope scope);
    void runContentSearch();
    std::optional<QString> searchSnippet(const ArchiveItem& item) const;
    void rebuildTextIndex(const QString& vaultURL, const QList<ArchiveItem>& items);
    // `prepared`, when given, is the snapshot's texts already prepared for searching.
    void applyTextIndexSnapshot(ArchiveTextIndexSnapshot snapshot, const QString& vaultURL,
                                std::shared_ptr<const TextIndexSearch::Prepared> prepared = nullptr);
    static QString legacyTextIndexFileName(const QString& vaultURL);

    // Cancel-and-replace handles of the content search and of the index build.
    TaskHandle startSearchTask() { return m_searchTask.replace(); }
    TaskHandle startTextIndexTask() { return m_textIndexTask.replace(); }

private:
    // The engine's closing and the opening of a vault reset this state through the private setters.
    friend class ArchiveEngine;
    friend class OpenVaultController;
    friend struct SearchControllerTestPeer;

    // The worker's halves of content search and of the text index.
    QCoro::Task<> searchWithWorker(FlowStamp flow, QList<ArchiveItem> candidates, QString query, TextMap indexMatches);
    QCoro::Task<> buildTextIndex(FlowStamp flow, QString vaultURL, QList<ArchiveItem> candidates);
    QCoro::Task<> searchLargeIndex(FlowStamp flow, std::shared_ptr<const TextIndexSearch::Prepared> index,
                                   QString query, QList<ArchiveItem> workerCandidates);
    // Closing the vault: no search or index of it goes on.
    void cancelRunning() {
        m_searchTask.cancel();
        m_textIndexTask.cancel();
    }

public:
    // The vault closed: its matches, index and search text go.
    void forgetClosedVault();

private:

    ArchiveEngine& m_engine;
    EnginePreferences& m_preferences;
    QHash<QString, ArchiveTextIndexEntry> m_activeTextIndexEntryMap;
    // The text index prepared for searching, kept beside the published snapshot.
    std::shared_ptr<const TextIndexSearch::Prepared> m_preparedTextIndex;
    TaskSlot m_searchTask;
    TaskSlot m_textIndexTask;
};

}  // namespace nuvra

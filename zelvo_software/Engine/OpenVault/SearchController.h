#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "Engine/EngineState.h"
#include "Engine/OpenVault/TextIndexSearch.h"
#include "Models/ArchiveTextIndexEntry.h"
#include "Models/ArchiveTextIndexSnapshot.h"
#include "Models/SettingsEnums.h"

namespace nuvra {

// The browser's search of the open vault: the filter text and its scope, the content search's matches
// and the in-memory text index. The engine owns one (through the open-vault controller) on the GUI
// thread; views read its state, the engine's flows write it.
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
    explicit SearchController(QObject* parent = nullptr);
    ~SearchController() override;

    const QHash<QString, ArchiveTextIndexEntry>& activeTextIndexEntryMap() const { return m_activeTextIndexEntryMap; }

private:
    friend class ArchiveEngine;
    friend struct SearchControllerTestPeer;

    QHash<QString, ArchiveTextIndexEntry> m_activeTextIndexEntryMap;
    // The text index prepared for searching, kept beside the published snapshot.
    std::shared_ptr<const TextIndexSearch::Prepared> m_preparedTextIndex;
};

}  // namespace nuvra

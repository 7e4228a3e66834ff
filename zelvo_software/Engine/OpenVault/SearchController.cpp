#include "Engine/OpenVault/SearchController.h"

namespace nuvra {

SearchController::SearchController(ArchiveEngine& engine, EnginePreferences& preferences, QObject* parent)
    : QObject(parent), m_engine(engine), m_preferences(preferences) {
    m_previewSearchScope = PreviewSearchScope::names;
}

SearchController::~SearchController() = default;

void SearchController::setActiveTextIndexSnapshot(const std::optional<ArchiveTextIndexSnapshot>& value) {
    m_activeTextIndexSnapshot = value;
    m_activeTextIndexEntryMap = value ? value->entriesByPath() : QHash<QString, ArchiveTextIndexEntry>();
    // Prepared again by whoever publishes a snapshot it built; never left describing another one.
    m_preparedTextIndex.reset();
    emit activeTextIndexSnapshotChanged();
}

}  // namespace nuvra

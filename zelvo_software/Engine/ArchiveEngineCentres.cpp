/*
 * Empties the operation history and removes its key from the stored settings.
 */
#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"

namespace nuvra {

void ArchiveEngine::clearOperationHistory() {
    setOperationHistory({});
    m_defaults.remove(QString::fromLatin1(EnginePreferences::operationHistoryKey));
}

}  // namespace nuvra

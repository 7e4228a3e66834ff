#include "Engine/EngineWorkers.h"

namespace nuvra {

EngineWorkers::EngineWorkers()
    : m_background(std::make_unique<ArchiveBackgroundWorker>(QStringLiteral("nuvra-background"))),
      m_packaging(std::make_unique<ArchiveBackgroundWorker>(QStringLiteral("nuvra-packaging"))),
      m_verification(std::make_unique<ArchiveBackgroundWorker>(QStringLiteral("nuvra-verification"))),
      m_search(std::make_unique<ArchiveBackgroundWorker>(QStringLiteral("nuvra-search"))) {}

EngineWorkers::~EngineWorkers() { stop(); }

void EngineWorkers::stop() {
    // The order the engine's members used to go in: search first, the general worker last.
    m_search.reset();
    m_verification.reset();
    m_packaging.reset();
    m_background.reset();
}

}  // namespace nuvra

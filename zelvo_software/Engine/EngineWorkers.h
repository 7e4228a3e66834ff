#pragma once

#include <memory>

#include "Vault/Worker/ArchiveBackgroundWorker.h"

namespace nuvra {

// The engine's four serial workers (THREADING.md): general, packaging, verification and search. Made
// before every controller so each can be handed the workers it runs on; stopped by the engine before
// anything else goes, so no late result reaches a controller being destroyed.
class EngineWorkers {
public:
    EngineWorkers();
    ~EngineWorkers();
    EngineWorkers(const EngineWorkers&) = delete;
    EngineWorkers& operator=(const EngineWorkers&) = delete;

    ArchiveBackgroundWorker& background() { return *m_background; }
    ArchiveBackgroundWorker& packaging() { return *m_packaging; }
    ArchiveBackgroundWorker& verification() { return *m_verification; }
    ArchiveBackgroundWorker& search() { return *m_search; }

    // Ends the workers (each lets the job it runs finish); nothing may be run on them afterwards.
    void stop();

private:
    std::unique_ptr<ArchiveBackgroundWorker> m_background;
    std::unique_ptr<ArchiveBackgroundWorker> m_packaging;
    std::unique_ptr<ArchiveBackgroundWorker> m_verification;
    std::unique_ptr<ArchiveBackgroundWorker> m_search;
};

}  // namespace nuvra

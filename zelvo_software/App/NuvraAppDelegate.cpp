/*
 * Keeps a guarded pointer to the engine, which reads as null once the engine is destroyed,
 * whenever quitting comes.
 */
#include "App/NuvraAppDelegate.h"

#include "Engine/ArchiveEngine.h"

namespace nuvra {

void NuvraAppDelegate::setEngine(ArchiveEngine* engine) { m_engine = engine; }

ArchiveEngine* NuvraAppDelegate::engine() const { return m_engine; }

void NuvraAppDelegate::applicationWillTerminate() {
    if (ArchiveEngine* engine = m_engine) engine->closing().prepareForQuit();
}

}  // namespace nuvra

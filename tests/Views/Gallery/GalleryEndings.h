#pragma once

#include <QList>
#include <functional>

#include "Engine/ArchiveEngine.h"
#include "Engine/Session/SessionController.h"
#include "Views/Gallery/InRAMGalleryView.h"
#include "support/SessionControllerTestPeer.h"

namespace nuvra::testing {

// The ways a shown gallery ends: its own close, the inactivity lock, and (last, since the vault is gone
// after it) the lock that closes the vault.
struct GalleryEnding {
    const char* name;
    std::function<void(InRAMGalleryView&)> end;
    bool closesTheVault = false;
};

inline QList<GalleryEnding> galleryEndings(ArchiveEngine& engine) {
    return {
        {"the gallery closes", [](InRAMGalleryView& gallery) { gallery.reject(); }},
        {"the inactivity lock",
         [&engine](InRAMGalleryView&) { SessionControllerTestPeer::setIsLockedByInactivity(engine, true); }},
        {"the lock", [&engine](InRAMGalleryView&) { engine.session().lockVault(); }, true},
    };
}

}  // namespace nuvra::testing

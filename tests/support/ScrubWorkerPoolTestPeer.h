#pragma once

// The gallery's pool of children, replaced: for tests whose child is a program of their own (one that says
// its fence did not hold, as on a system that refuses Landlock).

#include <memory>
#include <utility>

#include "Metadata/Isolation/ScrubWorkerPool.h"

namespace nuvra {

struct ScrubWorkerPoolTestPeer {
    // Puts `pool` in the gallery's place and returns the one that was there; nothing may be drawing.
    static std::shared_ptr<ScrubWorkerPool> replacePreviewPool(std::shared_ptr<ScrubWorkerPool> pool) {
        return std::exchange(ScrubWorkerPool::previewSlot(), std::move(pool));
    }
};

}  // namespace nuvra

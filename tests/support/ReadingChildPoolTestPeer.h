#pragma once

// The gallery's pool of children, replaced: for tests whose child is a program of their own (one that says
// its fence did not hold, as on a system that refuses Landlock).

#include <memory>
#include <utility>

#include "Metadata/Isolation/ReadingChildPool.h"

namespace nuvra {

struct ReadingChildPoolTestPeer {
    // Puts `pool` in the gallery's place and returns the one that was there; nothing may be drawing.
    static std::shared_ptr<ReadingChildPool> replacePreviewPool(std::shared_ptr<ReadingChildPool> pool) {
        return std::exchange(ReadingChildPool::previewSlot(), std::move(pool));
    }
};

}  // namespace nuvra

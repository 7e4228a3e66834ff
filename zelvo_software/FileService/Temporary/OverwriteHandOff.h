#pragma once

#include <QtGlobal>
#include <vector>

namespace nuvra {

// A nameless file a stop abandoned: bytes [from, size) of it are not overwritten yet.
struct UnfinishedOverwrite {
    int fd = -1;
    qint64 from = 0;
    qint64 size = 0;
};

// Hands files to nuvra-finish-overwrite, which overwrites the rest of each, syncs it and lets go of it in a
// process of its own. A process's end waits for the last close of every file it holds, and freeing a large
// synced file's blocks takes about a second for 2 GiB: handed over, the stop ends at its own bound. True
// when the program took them (the caller's descriptors then free nothing as they close); false when it
// could not be started, and nothing was handed over. Never throws.
bool handOverUnfinishedOverwrites(const std::vector<UnfinishedOverwrite>& files) noexcept;

}  // namespace nuvra

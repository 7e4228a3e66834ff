#pragma once

#include "FileService/Processes/ChildFence.h"

namespace nuvra {

// What a child that reads files from outside does before its first request, once its libraries are loaded:
// it lets go of any descriptor beyond its standard ones, sets up its allocator for one file after another,
// and enters its fence (FileService/Processes/ChildFence.h) with its work folder (NUVRA_TEMP_BASE) the one
// place it may write. Returns what of the fence held, for its greeting. Built into the worker programs only,
// which link the fence.
ChildFence startReadingChild();

}  // namespace nuvra

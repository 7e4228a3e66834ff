#pragma once

#include <QString>

#include "Models/RecoveryScopedURL.h"
#include "Platform/SecurityScopedBookmark.h"

namespace nuvra {

// A location as a recovery job keeps it: the path, and a bookmark of it when one can be made.
inline RecoveryScopedURL scopedLocation(const QString& path) { return {path, SecurityScopedBookmark::create(path)}; }

}  // namespace nuvra

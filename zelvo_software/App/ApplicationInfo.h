#pragma once

#include <QVariantMap>

namespace nuvra {

inline constexpr const char* kFeedURLKey = "NuvraFeedURL";

// What the build recorded about the installed program: its short version, build number and the update
// feed's address, under information-list keys. A key the build left empty is absent.
const QVariantMap& applicationInfo();

}  // namespace nuvra

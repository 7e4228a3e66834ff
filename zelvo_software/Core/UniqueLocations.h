#pragma once

#include <QStringList>

namespace nuvra {

// `list` with every location of `additions` not yet in it appended, in order; a set of the known
// locations beside the ordered list keeps this linear for tens of thousands of drops.
QStringList appendUniqueLocations(const QStringList& list, const QStringList& additions, int* appended = nullptr);

}  // namespace nuvra

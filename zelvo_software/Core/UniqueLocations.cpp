/*
 * Merges new locations into an ordered list, leaving repeats already in that list as they are.
 */
#include "Core/UniqueLocations.h"

#include <QSet>

namespace nuvra {

QStringList appendUniqueLocations(const QStringList& list, const QStringList& additions, int* appended) {
    QSet<QString> known(list.begin(), list.end());
    QStringList result = list;
    result.reserve(list.size() + additions.size());
    int count = 0;
    for (const QString& location : additions) {
        if (known.contains(location)) continue;
        // Recorded at once, so repeats within the additions are dropped too: [a] with [b, b] gives
        // [a, b], count 1.
        known.insert(location);
        result.append(location);
        ++count;
    }
    if (appended) *appended = count;
    return result;
}

}  // namespace nuvra

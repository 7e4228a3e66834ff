#pragma once

#include <QString>

namespace nuvra {

// The text with each figure held together where a wrapping label would break it: a number keeps its
// unit ("44 KB" by a no-break space) and a rate its "per" ("KB/s", "KB/sn": nothing breaks after the
// slash). The text reads the same; only where lines may break changes.
QString withWholeFigures(const QString& text);

}  // namespace nuvra

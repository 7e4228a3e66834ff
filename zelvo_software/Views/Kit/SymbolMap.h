#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace nuvra {

// The views name their icons by symbol names ("lock.shield.fill", "gearshape.fill"); each name maps to
// one bundled monochrome SVG, drawn in the colour the view asks for. A name without a picture draws
// "questionmark.circle.fill" so a missing icon shows rather than leaving a hole.
class SymbolMap {
public:
    static bool contains(const QString& name);
    // Every name that has a picture, sorted.
    static QStringList names();
    // The symbol drawn square at `size` device-independent pixels in `tint`.
    static QPixmap pixmap(const QString& name, int size, const QColor& tint, qreal devicePixelRatio = 1.0);
    // An icon whose normal and disabled modes are drawn in `tint` and a faded `tint`.
    static QIcon icon(const QString& name, const QColor& tint);
};

inline constexpr const char* kFallbackSymbol = "questionmark.circle.fill";

}  // namespace nuvra

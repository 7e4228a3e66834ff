#include "Views/Browser/BrowserSymbols.h"

#include <QHash>

#include "Views/Kit/SymbolMap.h"

namespace nuvra::BrowserLook {

QIcon symbol(const QString& name, ColorRole tint) {
    // Every painted row and card asks again: build each tinted icon once (GUI thread only). A new palette
    // gives new tints and so new keys.
    static QHash<QString, QIcon> icons;
    const QColor colour = kitColor(tint);
    const QString key = name + u'|' + QString::number(colour.rgba(), 16);
    auto found = icons.constFind(key);
    if (found != icons.constEnd()) return *found;
    if (icons.size() > 256) icons.clear();
    return *icons.insert(key, SymbolMap::icon(name, colour));
}

QIcon itemSymbol(const QString& iconName, bool isDirectory) {
    return symbol(iconName, isDirectory ? ColorRole::blue : ColorRole::secondaryText);
}

QColor secondary(const QPalette& palette) { return kitColor(ColorRole::secondaryText, palette); }
QColor accent(const QPalette& palette) { return kitColor(ColorRole::accent, palette); }

QFont scaledFont(const QFont& base, double factor, bool bold) {
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * factor);
    font.setWeight(bold ? QFont::DemiBold : QFont::Normal);
    return font;
}

}  // namespace nuvra::BrowserLook

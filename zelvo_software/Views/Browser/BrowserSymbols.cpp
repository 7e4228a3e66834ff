#include "Views/Browser/BrowserSymbols.h"

#include "Views/Kit/SymbolMap.h"

namespace nuvra::BrowserLook {

QIcon symbol(const QString& name, ColorRole tint) { return SymbolMap::icon(name, kitColor(tint)); }

QIcon itemSymbol(const QString& iconName, bool isDirectory) {
    return symbol(iconName, isDirectory ? ColorRole::blue : ColorRole::secondaryText);
}

QColor secondary(const QPalette& palette) { return kitColor(ColorRole::secondaryText, palette); }
QColor accent(const QPalette& palette) { return kitColor(ColorRole::accent, palette); }

QString escapedButtonText(const QString& text) {
    QString escaped = text;
    return escaped.replace(u'&', QStringLiteral("&&"));
}

}  // namespace nuvra::BrowserLook

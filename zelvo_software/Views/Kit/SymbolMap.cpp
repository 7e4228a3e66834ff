/*
 * Turns symbol names into tinted pixmaps drawn from SVG resources. SymbolMap::pixmap answers from
 * a process-wide cache and calls render on a miss, where existingName swaps an unknown name for
 * the fallback; icon is built from the same pixmaps. Each look-up path registers the resources
 * first.
 */
#include "Views/Kit/SymbolMap.h"

#include <QDir>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QSvgRenderer>

// The resource lives in a static library: register it explicitly before the first look-up.
static void registerSymbolResources() {
    // The static's initializer runs once, even with several threads. Q_INIT_RESOURCE can't be used
    // inside a namespace, so this function has to stay outside nuvra.
    static const bool registered = [] {
        Q_INIT_RESOURCE(symbols);
        return true;
    }();
    (void)registered;
}

namespace nuvra {

namespace {

QString resourcePath(const QString& name) { return QStringLiteral(":/symbols/%1.svg").arg(name); }

QString existingName(const QString& name) {
    registerSymbolResources();
    return QFile::exists(resourcePath(name)) ? name : QString::fromLatin1(kFallbackSymbol);
}

QPixmap render(const QString& name, int size, const QColor& tint, qreal ratio) {
    // Physical pixels, rounded: size 16 at ratio 1.5 gives 24. The floor of 1 keeps the image
    // valid for a size of 0.
    const int edge = std::max(1, int(size * ratio + 0.5));
    QImage image(edge, edge, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(resourcePath(existingName(name)));
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, edge, edge));
        // The pictures are monochrome: keep their shape, take the tint as colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // SourceIn multiplies the tint's alpha by the picture's, so a faded tint gives a faded
        // symbol.
        painter.fillRect(image.rect(), tint);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

}  // namespace

bool SymbolMap::contains(const QString& name) {
    registerSymbolResources();
    return !name.isEmpty() && QFile::exists(resourcePath(name));
}

QStringList SymbolMap::names() {
    registerSymbolResources();
    QStringList result;
    const QStringList files = QDir(QStringLiteral(":/symbols")).entryList(QDir::Files, QDir::Name);
    // Cuts the four characters of ".svg".
    for (const QString& file : files) result.append(file.chopped(4));
    return result;
}

QPixmap SymbolMap::pixmap(const QString& name, int size, const QColor& tint, qreal devicePixelRatio) {
    // Views redraw often; the same few symbols are asked for again and again.
    static QMutex mutex;
    static QHash<QString, QPixmap> cache;
    // Everything that changes the pixels is in the key; a new palette colour simply makes a new
    // entry.
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(name).arg(size).arg(tint.rgba()).arg(devicePixelRatio);
    // Held through the drawing too, so two threads asking for the same symbol don't both render
    // it.
    QMutexLocker lock(&mutex);
    auto found = cache.constFind(key);
    if (found != cache.constEnd()) return *found;
    // Emptied whole rather than entry by entry; with the insert below, the cache holds at most 513
    // pixmaps.
    if (cache.size() > 512) cache.clear();
    QPixmap drawn = render(name, size, tint, devicePixelRatio);
    cache.insert(key, drawn);
    return drawn;
}

QIcon SymbolMap::icon(const QString& name, const QColor& tint) {
    QIcon icon;
    QColor faded = tint;
    faded.setAlphaF(0.35f);
    for (int size : {16, 20, 24, 32, 48}) {
        icon.addPixmap(pixmap(name, size, tint), QIcon::Normal);
        icon.addPixmap(pixmap(name, size, faded), QIcon::Disabled);
    }
    return icon;
}

}  // namespace nuvra

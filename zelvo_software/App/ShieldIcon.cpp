/*
 * Renders the SVG resource anew for each icon size, so that small sizes are drawn from the vector
 * and not shrunk from a larger bitmap.
 */
#include "App/ShieldIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The resource lives in a static library: register it explicitly before the first drawing.
static void registerIconResources() {
    // The static's initialiser runs once, however often drawShield is called.
    static const bool registered = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    (void)registered;
}

namespace nuvra {

const QList<int>& shieldIconSizes() {
    static const QList<int> sizes{16, 22, 24, 32, 48, 64, 128, 256};
    return sizes;
}

QImage drawShield(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, which would show around the shield.
    image.fill(Qt::transparent);
    registerIconResources();
    QSvgRenderer renderer(QStringLiteral(":/icons/com.zelvosoftware.Nuvra.svg"));
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, size, size));
    return image;
}

QIcon shieldIcon() {
    QIcon icon;
    for (int size : shieldIconSizes()) icon.addPixmap(QPixmap::fromImage(drawShield(size)));
    return icon;
}

}  // namespace nuvra

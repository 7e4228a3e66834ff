#include "App/ShieldIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace nuvra {

namespace {

QPixmap drawShield(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);
    QPainterPath shield;
    shield.moveTo(16, 2);
    shield.lineTo(28, 6);
    shield.cubicTo(28, 18, 24, 25, 16, 30);
    shield.cubicTo(8, 25, 4, 18, 4, 6);
    shield.closeSubpath();
    painter.fillPath(shield, QColor(0x2f, 0x6f, 0xde));
    painter.setPen(QPen(Qt::white, 2.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRectF(12, 9, 8, 9), 0, 180 * 16);  // the shackle
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(10.5, 13.5, 11, 9), 1.5, 1.5);
    return pixmap;
}

}  // namespace

QIcon shieldIcon() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128}) icon.addPixmap(drawShield(size));
    return icon;
}

}  // namespace nuvra

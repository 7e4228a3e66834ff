#include "Views/Kit/CardFrame.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace nuvra {

namespace {
constexpr int kDefaultPadding = 14;
constexpr double kTintWash = 0.08;
constexpr double kTintBorder = 0.45;
}  // namespace

CardFrame::CardFrame(QWidget* parent) : QFrame(parent), m_body(new QVBoxLayout(this)) {
    m_body->setContentsMargins(kDefaultPadding, kDefaultPadding, kDefaultPadding, kDefaultPadding);
    m_body->setSpacing(8);
    setAttribute(Qt::WA_StyledBackground, false);
}

void CardFrame::setTint(ColorRole role) {
    m_tinted = true;
    m_tint = role;
    update();
}

void CardFrame::clearTint() {
    m_tinted = false;
    update();
}

void CardFrame::setCornerRadius(int radius) {
    m_radius = radius;
    update();
}

void CardFrame::setPadding(int padding) { m_body->setContentsMargins(padding, padding, padding, padding); }

void CardFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(area, m_radius, m_radius);
    const QPalette& pal = palette();
    painter.fillPath(path, kitColor(ColorRole::cardBackground, pal));
    QColor border = kitColor(ColorRole::cardBorder, pal);
    if (m_tinted) {
        const QColor tint = kitColor(m_tint, pal);
        painter.fillPath(path, withOpacity(tint, kTintWash));
        border = withOpacity(tint, kTintBorder);
    }
    painter.setPen(QPen(border, 1));
    painter.drawPath(path);
}

}  // namespace nuvra

/*
 * Paints a horizontal bar as two capsules, a faint track and a stronger bar over its left part.
 * The setters only store values and ask for a repaint; the width in pixels is worked out at paint
 * time, so it follows a resize by itself.
 */
#include "Views/Kit/CapsuleBar.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace nuvra {
namespace {

constexpr double kTrackOpacity = 0.10;
constexpr double kBarOpacity = 0.70;

void fillCapsule(QPainter& painter, const QRectF& area, const QColor& color) {
    QPainterPath path;
    // Half the height as radius turns the ends into half circles: 4 for a bar 8 high.
    const double radius = area.height() / 2;
    path.addRoundedRect(area, radius, radius);
    painter.fillPath(path, color);
}

}  // namespace

CapsuleBar::CapsuleBar(ColorRole tint, QWidget* parent) : QWidget(parent), m_tint(tint) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
}

void CapsuleBar::setTint(ColorRole tint) {
    m_tint = tint;
    update();
}

void CapsuleBar::setShare(double fraction, double minimumWidth) {
    m_fraction = std::clamp(fraction, 0.0, 1.0);
    m_minimum = std::max(0.0, minimumWidth);
    update();
}

double CapsuleBar::barWidth(double trackWidth) const {
    // On a track of 200 with a minimum of 10, a fraction of 0.25 gives 50, while 0.01 gives 10 and
    // not 2. The line below keeps the minimum from passing the track: on a track of 6 the bar is 6
    // wide.
    const double width = m_fraction > 0 ? std::max(m_minimum, trackWidth * m_fraction) : m_minimum;
    return std::min(width, std::max(trackWidth, 0.0));
}

void CapsuleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0, (height() - kHeight) / 2.0, width(), kHeight);
    const QPalette& pal = palette();
    fillCapsule(painter, track, withOpacity(kitColor(ColorRole::secondaryText, pal), kTrackOpacity));
    QRectF bar = track;
    bar.setWidth(barWidth(track.width()));
    fillCapsule(painter, bar, withOpacity(kitColor(m_tint, pal), kBarOpacity));
}

}  // namespace nuvra

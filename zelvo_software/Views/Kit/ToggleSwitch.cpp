/*
 * Paints a checkable button as a track with a knob, reading the checked, enabled and focus states
 * afresh in each paint. Clicks, keys and the checked state itself are left to QAbstractButton. The
 * knob has two positions and nothing in between.
 */
#include "Views/Kit/ToggleSwitch.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "Views/Kit/KitColors.h"

namespace nuvra {

namespace {
constexpr int kTrackWidth = 36;
constexpr int kTrackHeight = 20;
constexpr int kKnobInset = 2;
}  // namespace

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The track of 36 by 20 gives 40 by 24, a margin of 2 on each side that matches the track's left
// offset in paintEvent.
QSize ToggleSwitch::sizeHint() const { return {kTrackWidth + 4, kTrackHeight + 4}; }

// The margin around the track takes clicks too.
bool ToggleSwitch::hitButton(const QPoint& position) const { return rect().contains(position); }

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(2, (height() - kTrackHeight) / 2.0, kTrackWidth, kTrackHeight);
    const QPalette& pal = palette();
    QColor fill = isChecked() ? kitColor(ColorRole::accent, pal) : kitColor(ColorRole::separator, pal);
    if (!isEnabled()) fill = withOpacity(fill, 0.45);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, kTrackHeight / 2.0, kTrackHeight / 2.0);
    const double knob = kTrackHeight - 2 * kKnobInset;
    // The knob is 16 wide and the track runs from 2 to 38, so it stands at 4 when off and at 20
    // when on.
    const double x = isChecked() ? track.right() - kKnobInset - knob : track.left() + kKnobInset;
    painter.setBrush(isEnabled() ? QColor(Qt::white) : QColor(245, 245, 245));
    painter.drawEllipse(QRectF(x, track.top() + kKnobInset, knob, knob));
    if (hasFocus()) {
        // The knob's brush is still set; without this the ring would be filled and cover the
        // switch.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withOpacity(kitColor(ColorRole::accent, pal), 0.6), 2));
        painter.drawRoundedRect(track.adjusted(-1.5, -1.5, 1.5, 1.5), kTrackHeight / 2.0 + 1.5, kTrackHeight / 2.0 + 1.5);
    }
}

}  // namespace nuvra

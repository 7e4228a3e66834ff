/*
 * Measures and paints a recovery badge. Painting takes its area from the same size function that
 * rows can use for layout, so reserved and painted areas agree. The text is drawn as given, so any
 * lookup must happen beforehand.
 */
#include "Views/Centres/RecoveryBadgePainting.h"

#include <QPainter>
#include <QPainterPath>

#include "Views/Kit/PaintedText.h"

namespace nuvra {
namespace {

constexpr int kRecoveryBadgeRadius = 8;
constexpr int kRecoveryBadgeVertical = 3;
constexpr int kRecoveryBadgeHorizontal = 7;
constexpr double kRecoveryBadgeWash = 26.0 / 255.0;

PaintedTextStyle recoveryBadgeText(const RecoveryBadge& badge) {
    return {TextStyle::caption2, colorRole(badge.tint), {.bold = true}};
}

}  // namespace

// A text 40 wide with a line height of 14 gives 40 + 2 * 7 = 54 by 14 + 2 * 3 = 20.
QSize recoveryBadgeSize(const RecoveryBadge& badge) {
    const PaintedTextStyle style = recoveryBadgeText(badge);
    return {paintedTextWidth(style, badge.text) + 2 * kRecoveryBadgeHorizontal,
            paintedLineHeight(style) + 2 * kRecoveryBadgeVertical};
}

void paintRecoveryBadge(QPainter& painter, const QPoint& topLeft, const RecoveryBadge& badge, const QPalette& palette) {
    const QRect area(topLeft, recoveryBadgeSize(badge));
    // Saving and restoring keeps the antialiasing hint from leaking into the caller's later
    // drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(area), kRecoveryBadgeRadius, kRecoveryBadgeRadius);
    painter.fillPath(capsule, withOpacity(kitColor(colorRole(badge.tint), palette), kRecoveryBadgeWash));
    painter.restore();
    paintLine(painter, area.adjusted(kRecoveryBadgeHorizontal, 0, -kRecoveryBadgeHorizontal, 0),
              recoveryBadgeText(badge), palette, badge.text);
}

}  // namespace nuvra

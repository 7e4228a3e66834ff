/*
 * Paints the wizard's step chips and the lines between them. A chip's look is worked out from its
 * index against the current step and handed to setLook, which keeps it. Painting, the title font
 * and the size hint all read that kept look, so a move to another step needs a setLook on the
 * chips it affects. The title is the button's own text.
 */
#include "Views/Wizard/WizardStepBar.h"

#include <QPainter>
#include <QPainterPath>

#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/SymbolTile.h"

namespace nuvra {

namespace {
constexpr double kCurrentWashOpacity = 0.1;
constexpr int kHorizontalPadding = 10;
constexpr int kVerticalPadding = 8;
constexpr int kBadgeToTitle = 6;
}  // namespace

// With current 1, index 0 gets the green checkmark, index 1 shows "2" on the 0.1 wash and index 2
// shows "3" in the secondary tint.
WizardStepChipLook wizardStepChipLook(int index, int current) {
    if (index < current) return {StateTint::green, QStringLiteral("checkmark"), {}, false, 0.0};
    const QString number = QString::number(index + 1);
    if (index == current) return {StateTint::accent, {}, number, true, kCurrentWashOpacity};
    return {StateTint::secondary, {}, number, false, 0.0};
}

WizardStepChip::WizardStepChip(QWidget* parent) : QToolButton(parent) {
    // A click does not take the keyboard focus, so clicking a chip does not bring up the focus
    // ring.
    setFocusPolicy(Qt::TabFocus);
    setCheckable(true);
    setIconSize(QSize(kBadgeEdge, kBadgeEdge));
}

void WizardStepChip::setLook(const WizardStepChipLook& look) {
    m_look = look;
    const QColor tint = kitColor(colorRole(look.tint), palette());
    // The badge stays the button's icon, for whoever reads the button rather than its picture.
    setIcon(QIcon(roundBadge(look.badgeSymbol, look.badgeText, tint, kBadgeEdge, devicePixelRatioF())));
    // Setting the state from code still works with nextCheckState emptied: that override only
    // stops clicks from toggling it.
    setChecked(look.isCurrent);
    // The current title is bold, so the width from sizeHint changes with the look and the layout
    // has to ask again.
    updateGeometry();
    update();
}

QFont WizardStepChip::titleFont() const { return kitFont(TextStyle::caption, font(), {.bold = m_look.isCurrent}); }

// The width is 52 plus the title (10 + 26 + 6 + 10) and the height is 42 (8 + 26 + 8). paintEvent
// places the badge and title with the same constants, so change both together.
QSize WizardStepChip::sizeHint() const {
    const int title = fittingTextWidth(titleFont(), text());
    return {kHorizontalPadding + kBadgeEdge + kBadgeToTitle + title + kHorizontalPadding,
            kVerticalPadding + kBadgeEdge + kVerticalPadding};
}

void WizardStepChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    if (m_look.washOpacity > 0) {
        QPainterPath capsule;
        capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
        painter.fillPath(capsule, withOpacity(kitColor(ColorRole::accent, palette()), m_look.washOpacity));
    }
    const int badgeTop = (height() - kBadgeEdge) / 2;
    icon().paint(&painter, QRect(kHorizontalPadding, badgeTop, kBadgeEdge, kBadgeEdge));
    if (hasFocus()) {
        QPen focus(kitColor(ColorRole::accent, palette()));
        focus.setWidthF(1.5);
        painter.setPen(focus);
        // The pen is 1.5 wide and centred on the path; the inset of 1 keeps its outer half inside
        // the widget, and the radius shrinks with it.
        painter.drawRoundedRect(bounds.adjusted(1, 1, -1, -1), (bounds.height() - 2) / 2, (bounds.height() - 2) / 2);
    }
    painter.setFont(titleFont());
    painter.setPen(kitColor(m_look.isCurrent ? ColorRole::primaryText : ColorRole::secondaryText, palette()));
    const int titleLeft = kHorizontalPadding + kBadgeEdge + kBadgeToTitle;
    painter.drawText(QRect(titleLeft, 0, width() - titleLeft - kHorizontalPadding, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text());
}

WizardStepConnector::WizardStepConnector(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("wizard.stepConnector"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMaximumSize(kMaximumWidth, 1);
}

void WizardStepConnector::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), withOpacity(kitColor(ColorRole::secondaryText, palette()), kOpacity));
}

}  // namespace nuvra

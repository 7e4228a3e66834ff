/*
 * Paints a rounded card behind a vertical layout that holds the children. The layout is made in
 * the constructor, so body() can be used at once. Tint and radius affect only the painting and
 * need a repaint, while the padding is the layout's margin.
 */
#include "Views/Kit/CardFrame.h"

#include <QPainter>
#include <QVBoxLayout>

#include "Views/Kit/CardPainting.h"

namespace nuvra {

namespace {
constexpr int kDefaultPadding = 14;
}  // namespace

CardFrame::CardFrame(QWidget* parent) : QFrame(parent), m_body(new QVBoxLayout(this)) {
    m_body->setContentsMargins(kDefaultPadding, kDefaultPadding, kDefaultPadding, kDefaultPadding);
    m_body->setSpacing(8);
    setAttribute(Qt::WA_StyledBackground, false);
}

void CardFrame::setTint(ColorRole role) {
    // A separate flag, because m_tint holds a colour role even before any tint was set. No method
    // clears it, so a tinted card stays tinted.
    m_tinted = true;
    m_tint = role;
    update();
}

std::optional<ColorRole> CardFrame::cardTint() const {
    return m_tinted ? std::optional<ColorRole>(m_tint) : std::nullopt;
}

void CardFrame::setCornerRadius(int radius) {
    m_radius = radius;
    update();
}

void CardFrame::setPadding(int padding) { m_body->setContentsMargins(padding, padding, padding, padding); }

void CardFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintCardBackground(painter, QRectF(rect()), m_radius, palette(),
                        m_tinted ? std::optional<ColorRole>(m_tint) : std::nullopt);
}

}  // namespace nuvra

/*
 * Builds the pill widget from a symbol label and a text label over a capsule it paints itself.
 * Setting the tint recolours both labels at once and asks for a repaint, in which paintEvent reads
 * the same tint for the wash. Measures, ink and background come from PillPainting, which also
 * serves pills painted without a widget.
 */
#include "Views/Kit/Pill.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPalette>

#include "Views/Kit/KitFonts.h"
#include "Views/Kit/PillPainting.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/SymbolLabel.h"

namespace nuvra {

Pill::Pill(const QString& text, const QString& symbol, ColorRole tint, QWidget* parent)
    : QWidget(parent), m_symbol(new SymbolLabel(symbol, kPillSymbolSize, tint, this)), m_label(makePlainLabel(text, this)), m_tint(tint) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kPillMargins);
    layout->setSpacing(kPillSpacing);
    layout->addWidget(m_symbol);
    layout->addWidget(m_label);
    m_label->setTextFormat(Qt::PlainText);
    setTextStyle(m_label, TextStyle::caption, {.bold = true});
    // A hidden widget takes neither room nor spacing in the layout, so without a symbol the text
    // starts right at the left margin.
    m_symbol->setVisible(!symbol.isEmpty());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    applyTint();
}

QString Pill::text() const { return m_label->text(); }
QString Pill::symbol() const { return m_symbol->symbol(); }

void Pill::setText(const QString& text) { m_label->setText(text); }

void Pill::setSymbol(const QString& symbol) {
    m_symbol->setSymbol(symbol);
    m_symbol->setVisible(!symbol.isEmpty());
}

void Pill::setTint(ColorRole tint) {
    m_tint = tint;
    applyTint();
}

void Pill::applyTint() {
    m_symbol->setTint(m_tint);
    setTextColorRole(m_label, m_tint);
    // Copied after setTextColorRole, so that the ink written into it below is what the label ends
    // up with.
    QPalette palette = m_label->palette();
    // Made legible against the wash over the window's own colours, not the tint the label was just given.
    const QColor ink = pillInk(m_tint, this->palette());
    palette.setColor(QPalette::WindowText, ink);
    palette.setColor(QPalette::Text, ink);
    m_label->setPalette(palette);
    update();
}

void Pill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintPillBackground(painter, QRectF(rect()), m_tint, palette());
}

}  // namespace nuvra

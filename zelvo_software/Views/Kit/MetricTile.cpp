/*
 * Builds a card of two rows, a symbol with its caption above the value, and passes later changes
 * straight to the child widgets. The tile keeps no copy of the strings: value() reads back what
 * the value label holds.
 */
#include "Views/Kit/MetricTile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Views/Kit/KitFonts.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/ShrinkingLabel.h"
#include "Views/Kit/SymbolLabel.h"

namespace nuvra {

MetricTile::MetricTile(const QString& symbol, const QString& title, ColorRole tint, QWidget* parent)
    : CardFrame(parent),
      m_symbol(new SymbolLabel(symbol, 14, tint, this)),
      m_title(makePlainLabel(title, this)),
      m_value(new ShrinkingLabel(this)) {
    setPadding(10);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(m_symbol);
    // The stretch gives the caption the rest of the row, so the symbol stays at the leading edge.
    head->addWidget(m_title, 1);
    // Without this, a title that looks like markup could be rendered as rich text.
    m_title->setTextFormat(Qt::PlainText);
    setTextStyle(m_title, TextStyle::caption);
    setTextColorRole(m_title, ColorRole::secondaryText);
    setTextStyle(m_value, TextStyle::title3, {.bold = true});
    body()->setSpacing(4);
    body()->addLayout(head);
    body()->addWidget(m_value);
}

void MetricTile::setSymbol(const QString& symbol) { m_symbol->setSymbol(symbol); }
void MetricTile::setTitle(const QString& title) { m_title->setText(title); }
void MetricTile::setValue(const QString& value) { m_value->setText(value); }
QString MetricTile::value() const { return m_value->text(); }

}  // namespace nuvra

#include "Views/Kit/SymbolHeading.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QtMath>

#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/SymbolLabel.h"

namespace nuvra {

namespace {
constexpr int kHeadingSymbolSpacing = 6;
constexpr double kHeadingSymbolToLineHeight = 0.85;
}  // namespace

SymbolHeading::SymbolHeading(const QString& symbol, const QString& text, TextStyle style, ColorRole color,
                             TextStyleOptions options, QWidget* parent)
    : QWidget(parent), m_text(makePlainLabel(text, style, color, options, this)) {
    m_text->setWordWrap(true);
    const QFontMetricsF metrics(m_text->font());
    m_symbol = new SymbolLabel(symbol, qRound(metrics.height() * kHeadingSymbolToLineHeight), color, this);
    // As tall as the first line, so the symbol stands centred on it.
    m_symbol->setFixedHeight(textLineHeight(m_text->font()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kHeadingSymbolSpacing);
    // On the first line of a wrapped text, not in the middle of the block.
    row->addWidget(m_symbol, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
}

QString SymbolHeading::symbol() const { return m_symbol->symbol(); }
QString SymbolHeading::text() const { return m_text->text(); }

}  // namespace nuvra

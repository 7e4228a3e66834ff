#include "Views/Kit/Pill.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "Views/Kit/KitFonts.h"
#include "Views/Kit/SymbolLabel.h"

namespace nuvra {

namespace {
constexpr double kWash = 0.14;
}

Pill::Pill(const QString& text, const QString& symbol, ColorRole tint, QWidget* parent)
    : QWidget(parent), m_symbol(new SymbolLabel(symbol, 12, tint, this)), m_label(new QLabel(text, this)), m_tint(tint) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 3, 9, 3);
    layout->setSpacing(4);
    layout->addWidget(m_symbol);
    layout->addWidget(m_label);
    m_label->setTextFormat(Qt::PlainText);
    setTextStyle(m_label, TextStyle::caption, {.bold = true});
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
    update();
}

void Pill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF area = rect();
    path.addRoundedRect(area, area.height() / 2, area.height() / 2);
    painter.fillPath(path, withOpacity(kitColor(m_tint, palette()), kWash));
}

}  // namespace nuvra

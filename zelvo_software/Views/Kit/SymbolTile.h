#pragma once

#include <QPixmap>
#include <QWidget>

#include "Views/Kit/KitColors.h"

namespace nuvra {

// A symbol centred on a tinted tile: a rounded square, or a circle when the corner radius is half the
// edge. The tile is the tint at a faint opacity, the symbol the full tint.
class SymbolTile : public QWidget {
    Q_OBJECT
public:
    SymbolTile(const QString& symbol, ColorRole tint, int edge, int symbolSize, qreal cornerRadius,
               qreal fillOpacity, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    ColorRole tint() const { return m_tint; }
    void setTint(ColorRole tint);
    QSize sizeHint() const override { return {m_edge, m_edge}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    ColorRole m_tint;
    int m_edge;
    int m_symbolSize;
    qreal m_radius;
    qreal m_fillOpacity;
};

// A round badge `edge` wide: `tint` at a faint opacity with either `symbol` or `text` (bold) on it in
// the full tint. For icons of buttons and chips.
QPixmap roundBadge(const QString& symbol, const QString& text, const QColor& tint, int edge, qreal ratio = 1.0);

}  // namespace nuvra

#pragma once

#include <QColor>
#include <QLabel>

#include "Views/Kit/KitColors.h"

namespace nuvra {

// One symbol at a fixed size in a colour role (or an explicit colour); redraws on palette changes.
class SymbolLabel : public QLabel {
    Q_OBJECT
public:
    explicit SymbolLabel(const QString& symbol = {}, int size = 16, ColorRole tint = ColorRole::accent,
                         QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    void setSymbolSize(int size);
    // A square frame larger than the symbol, which stays centred in it (a circle drawn behind it); the
    // symbol's size no longer sets the label's.
    void setFrameSide(int side);
    void setTint(ColorRole role);
    void setTintColor(const QColor& color);
    QColor tintColor() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void redraw();

    QString m_symbol;
    int m_size;
    int m_frame = 0;
    ColorRole m_role;
    QColor m_explicit;
};

}  // namespace nuvra

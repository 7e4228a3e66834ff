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
    void setTint(ColorRole role);
    void setTintColor(const QColor& color);
    QColor tintColor() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void redraw();

    QString m_symbol;
    int m_size;
    ColorRole m_role;
    QColor m_explicit;
};

}  // namespace nuvra

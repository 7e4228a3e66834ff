#pragma once

#include <QWidget>

#include "Views/Kit/KitColors.h"

class QLabel;

namespace nuvra {

class SymbolLabel;

// A capsule with an optional symbol and a short text in a tint on a faint wash of it ("Şifreli",
// "Gizli hacim"); the text is plain, never rich text.
class Pill : public QWidget {
    Q_OBJECT
public:
    explicit Pill(const QString& text = {}, const QString& symbol = {}, ColorRole tint = ColorRole::accent,
                  QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void setSymbol(const QString& symbol);
    QString symbol() const;
    void setTint(ColorRole tint);
    ColorRole tint() const { return m_tint; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTint();

    SymbolLabel* m_symbol;
    QLabel* m_label;
    ColorRole m_tint;
};

}  // namespace nuvra

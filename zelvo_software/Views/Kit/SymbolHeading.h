#pragma once

#include <QWidget>

#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"

class QLabel;

namespace nuvra {

class SymbolLabel;

// A text with its symbol before it, both in one colour: a page's or a section's title, a line of a
// checklist. The symbol is sized to the text's line; the text is plain and wraps.
class SymbolHeading : public QWidget {
    Q_OBJECT
public:
    SymbolHeading(const QString& symbol, const QString& text, TextStyle style,
                  ColorRole color = ColorRole::primaryText, TextStyleOptions options = {}, QWidget* parent = nullptr);

    QString symbol() const;
    QString text() const;

private:
    SymbolLabel* m_symbol;
    QLabel* m_text;
};

}  // namespace nuvra

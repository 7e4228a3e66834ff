#pragma once

#include <QList>
#include <QWidget>

class QFont;

namespace nuvra {

// One piece of a figure's line: its text and the left edge and width of the room it stands in.
struct FigureCell {
    QString text;
    qreal left = 0;
    qreal width = 0;
};

// The line laid out with tabular digits: each digit stands centred in a cell as wide as the font's widest
// digit, every other run of characters keeps its own advance. A counting figure then keeps its width and
// its digits their places whatever the font's own digits do.
QList<FigureCell> tabularFigureCells(const QFont& font, const QString& text);

// One line of plain text drawn with tabular digits (tabularFigureCells): for a figure that counts up in
// place, like a percentage.
class TabularFigureLabel : public QWidget {
    Q_OBJECT
public:
    explicit TabularFigureLabel(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

}  // namespace nuvra

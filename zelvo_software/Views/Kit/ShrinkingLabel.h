#pragma once

#include <QFrame>

namespace nuvra {

// One line of plain text whose font shrinks (down to a minimum scale) to fit the width it gets; past
// that it is cut with an ellipsis. For figures and titles that must stay on one line.
class ShrinkingLabel : public QFrame {
    Q_OBJECT
public:
    explicit ShrinkingLabel(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setMinimumScale(double scale);  // 0.5 by default
    void setAlignment(Qt::Alignment alignment);
    // The point size the text is drawn at for the current width.
    double fittedPointSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    double m_minimumScale = 0.5;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

}  // namespace nuvra

#pragma once

#include <QPushButton>

namespace nuvra {

// A push button that keeps `padding` clear on either side of its label (the styles hug a long label with
// a few pixels) and stands at least `minimumHeight` high; otherwise the style's own button.
inline constexpr int kButtonPadding = 10;

class PaddedButton : public QPushButton {
    Q_OBJECT
public:
    explicit PaddedButton(const QString& text, QWidget* parent = nullptr, int padding = kButtonPadding,
                          int minimumHeight = 0);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int m_padding;
    int m_minimumHeight;
};

}  // namespace nuvra

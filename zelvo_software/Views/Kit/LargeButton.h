#pragma once

#include <QPushButton>

namespace nuvra {

// A push button at the large control size (the lock cover's): the styles hug the text with a few pixels,
// this one keeps kLargeButtonPadding clear on either side of its label and stands kLargeButtonHeight high.
inline constexpr int kLargeButtonPadding = 16;
inline constexpr int kLargeButtonHeight = 32;

class LargeButton : public QPushButton {
    Q_OBJECT
public:
    explicit LargeButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

}  // namespace nuvra

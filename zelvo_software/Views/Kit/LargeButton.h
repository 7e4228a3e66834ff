#pragma once

#include "Views/Kit/PaddedButton.h"

namespace nuvra {

// A push button at the large control size (the lock cover's): it keeps kLargeButtonPadding clear on
// either side of its label and stands kLargeButtonHeight high.
inline constexpr int kLargeButtonPadding = 16;
inline constexpr int kLargeButtonHeight = 32;

class LargeButton : public PaddedButton {
    Q_OBJECT
public:
    explicit LargeButton(const QString& text, QWidget* parent = nullptr)
        : PaddedButton(text, parent, kLargeButtonPadding, kLargeButtonHeight) {}
};

}  // namespace nuvra

#pragma once

#include "Models/SystemColor.h"

namespace nuvra {

// The one set of colour roles a pure view state names (every window's states use it); KitColors maps
// each onto the palette.
enum class StateTint { primary, secondary, accent, red, orange, green, blue, purple, mint, teal };

// A record's standard colour as a view state's tint.
constexpr StateTint stateTint(SystemColor color) {
    switch (color) {
        case SystemColor::accent: return StateTint::accent;
        case SystemColor::red: return StateTint::red;
        case SystemColor::orange: return StateTint::orange;
        case SystemColor::green: return StateTint::green;
        case SystemColor::mint: return StateTint::mint;
        case SystemColor::teal: return StateTint::teal;
        case SystemColor::blue: return StateTint::blue;
        case SystemColor::purple: return StateTint::purple;
    }
    return StateTint::secondary;
}

}  // namespace nuvra

#pragma once

#include "Models/SystemColor.h"

namespace nuvra {

// The colour roles the centres ask for: the records' named colours plus the secondary text colour.
// The widgets map each role to a concrete colour of the kit.
enum class CentreTint { accent, secondary, red, orange, green, mint, teal, blue, purple };

constexpr CentreTint centreTint(SystemColor color) {
    switch (color) {
        case SystemColor::accent: return CentreTint::accent;
        case SystemColor::red: return CentreTint::red;
        case SystemColor::orange: return CentreTint::orange;
        case SystemColor::green: return CentreTint::green;
        case SystemColor::mint: return CentreTint::mint;
        case SystemColor::teal: return CentreTint::teal;
        case SystemColor::blue: return CentreTint::blue;
        case SystemColor::purple: return CentreTint::purple;
    }
    return CentreTint::secondary;
}

}  // namespace nuvra

/*
 * Maps the tint a view state carries to the kit's colour role, one case per tint, so the state
 * code can name a tint without touching the kit's colours.
 */
#pragma once

#include "Views/Kit/KitColors.h"
#include "Views/Kit/StateTint.h"

namespace nuvra {

// The kit's colour role of a view state's tint.
inline ColorRole colorRoleOf(StateTint tint) {
    switch (tint) {
        case StateTint::secondary: return ColorRole::secondaryText;
        case StateTint::accent: return ColorRole::accent;
        case StateTint::red: return ColorRole::red;
        case StateTint::orange: return ColorRole::orange;
        case StateTint::green: return ColorRole::green;
        case StateTint::blue: return ColorRole::blue;
        case StateTint::purple: return ColorRole::purple;
        case StateTint::mint: return ColorRole::mint;
        case StateTint::teal: return ColorRole::teal;
    }
    // Reached only by a value that has no case above.
    return ColorRole::accent;
}

}  // namespace nuvra

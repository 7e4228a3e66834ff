#pragma once

namespace nuvra {

// The colour roles a pure view state names; the widgets map them onto the palette.
enum class StateTint { secondary, accent, red, orange, green, blue, purple, mint, teal };

}  // namespace nuvra

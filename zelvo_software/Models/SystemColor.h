#pragma once

namespace nuvra {

// The platform's standard named colours that records ask for; the views map them to concrete colours.
enum class SystemColor { accent, red, orange, green, mint, teal, blue, purple };

}  // namespace nuvra

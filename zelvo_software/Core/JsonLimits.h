#pragma once

namespace nuvra::json {

// The deepest nesting of arrays and objects that a document read by parse() may have. Ours stay below
// ten levels; a deeper one is refused before it is built, so no walk over the value can exhaust a stack.
inline constexpr int kMaximumDepth = 64;

}  // namespace nuvra::json

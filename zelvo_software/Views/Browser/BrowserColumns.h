#pragma once

class QFontMetrics;

namespace nuvra {

// The grid's columns: as many as fit at the narrowest card width, then widened to share the row, up to
// the widest card width.
struct GridColumns {
    int count = 1;
    int cardWidth = 0;
};

inline constexpr int kGridMinCardWidth = 130;
inline constexpr int kGridMaxCardWidth = 190;
inline constexpr int kGridSpacing = 8;
inline constexpr int kGridPadding = 10;

// `available` is the width of the grid's viewport, inside its padding.
GridColumns adaptiveGridColumns(int available);

// The table's date column: its usual width, or wider when a date with its time needs more in `metrics`.
int dateColumnWidth(const QFontMetrics& metrics);

}  // namespace nuvra

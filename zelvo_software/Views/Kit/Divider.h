#pragma once

class QFrame;
class QWidget;

namespace nuvra {

// A horizontal rule: the style's sunken line between a window's regions, or a one-pixel hairline in the
// kit's separator colour between a sheet's bands and a card's rows.
enum class DividerLook { sunken, hairline };

QFrame* makeDivider(DividerLook look, QWidget* parent = nullptr);

}  // namespace nuvra

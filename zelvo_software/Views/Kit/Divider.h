#pragma once

#include <Qt>

class QFrame;
class QWidget;

namespace nuvra {

// A rule between a window's parts: the style's sunken line between a window's regions, or a one-pixel
// hairline in the kit's separator colour between a sheet's bands, a card's rows and a window's columns.
// Every divider of the windows comes from here.
enum class DividerLook { sunken, hairline };

// Across (a horizontal rule) unless `orientation` says down.
QFrame* makeDivider(DividerLook look, QWidget* parent = nullptr, Qt::Orientation orientation = Qt::Horizontal);

}  // namespace nuvra

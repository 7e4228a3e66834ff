#pragma once

#include <QRectF>
#include <optional>

#include "Views/Kit/KitColors.h"

class QPainter;
class QPalette;

namespace nuvra {

// A card's background as every card draws it: the card colour under a hairline border, rounded by
// `radius`; a tint adds a faint wash and tints the border. CardFrame and the list rows painted by a
// delegate share it, so a painted row looks like a card widget.
void paintCardBackground(QPainter& painter, const QRectF& rect, int radius, const QPalette& palette,
                         std::optional<ColorRole> tint = std::nullopt);

}  // namespace nuvra

#pragma once

#include <QRect>
#include <QWidget>

namespace nuvra::testing {

// A rectangle of `widget` in `reference`'s coordinates.
inline QRect placeIn(const QWidget* widget, const QWidget* reference) {
    return {widget->mapTo(reference, QPoint(0, 0)), widget->size()};
}

}  // namespace nuvra::testing

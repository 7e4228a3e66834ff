#pragma once

#include <QRect>
#include <QString>

class QPainter;
class QStyleOptionViewItem;

namespace nuvra {

// A push button drawn by the style inside a painted list row, which has no widgets: the size the
// style gives a button of that text in the caption style, and the button drawn at a place. The row's
// delegate answers clicks on it; the keyboard reaches the same action through the row's menu.
QSize paintedButtonSize(const QString& text, const QStyleOptionViewItem& option);
void paintButton(QPainter& painter, const QRect& rect, const QString& text, const QStyleOptionViewItem& option,
                 bool enabled = true);

}  // namespace nuvra

/*
 * Asks the style to measure and draw a push button without a QPushButton existing. Both functions
 * build their option through the same helper and pick the same style, so the measured size matches
 * what is drawn. Palette and direction come from the row.
 */
#include "Views/Kit/PaintedButton.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QWidget>

#include "Views/Kit/KitFonts.h"

namespace nuvra {
namespace {

QStyleOptionButton paintedButtonOption(const QString& text, const QStyleOptionViewItem& item, bool enabled) {
    QStyleOptionButton option;
    option.text = text;
    // The style measures with these metrics, so they must be of the same font that paintButton
    // sets on the painter.
    option.fontMetrics = QFontMetrics(kitFont(TextStyle::caption));
    option.palette = item.palette;
    option.direction = item.direction;
    option.state = QStyle::State_Raised | (enabled ? QStyle::State_Enabled : QStyle::State_None);
    return option;
}

QStyle* paintedButtonStyle(const QStyleOptionViewItem& item) {
    // A view item may carry no widget; the application's style then stands in.
    return item.widget ? item.widget->style() : QApplication::style();
}

}  // namespace

QSize paintedButtonSize(const QString& text, const QStyleOptionViewItem& item) {
    QStyleOptionButton option = paintedButtonOption(text, item, true);
    const QSize textSize = option.fontMetrics.size(Qt::TextShowMnemonic, text);
    return paintedButtonStyle(item)->sizeFromContents(QStyle::CT_PushButton, &option, textSize, nullptr);
}

void paintButton(QPainter& painter, const QRect& rect, const QString& text, const QStyleOptionViewItem& item,
                 bool enabled) {
    QStyleOptionButton option = paintedButtonOption(text, item, enabled);
    option.rect = rect;
    // The painter is shared with the rest of the row, so its font and other state are put back
    // afterwards.
    painter.save();
    painter.setFont(kitFont(TextStyle::caption));
    paintedButtonStyle(item)->drawControl(QStyle::CE_PushButton, &option, &painter, nullptr);
    painter.restore();
}

}  // namespace nuvra

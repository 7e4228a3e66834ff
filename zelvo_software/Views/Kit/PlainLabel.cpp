#include "Views/Kit/PlainLabel.h"

#include <QLabel>

namespace nuvra {

QLabel* makePlainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* makePlainLabel(const QString& text, TextStyle style, std::optional<ColorRole> color, TextStyleOptions options,
                       QWidget* parent) {
    QLabel* label = makePlainLabel(text, parent);
    setTextStyle(label, style, options);
    if (color) setTextColorRole(label, *color);
    return label;
}

}  // namespace nuvra

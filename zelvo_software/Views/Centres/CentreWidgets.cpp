#include "Views/Centres/CentreWidgets.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Views/Kit/SymbolLabel.h"

namespace nuvra {
namespace {

constexpr int kHeaderSymbolSize = 28;

}  // namespace

ColorRole colorRole(CentreTint tint) {
    switch (tint) {
        case CentreTint::accent: return ColorRole::accent;
        case CentreTint::secondary: return ColorRole::secondaryText;
        case CentreTint::red: return ColorRole::red;
        case CentreTint::orange: return ColorRole::orange;
        case CentreTint::green: return ColorRole::green;
        case CentreTint::mint: return ColorRole::mint;
        case CentreTint::teal: return ColorRole::teal;
        case CentreTint::blue: return ColorRole::blue;
        case CentreTint::purple: return ColorRole::purple;
    }
    return ColorRole::secondaryText;
}

QLabel* makeCentreText(const QString& text, TextStyle style, ColorRole color, TextStyleOptions options) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    setTextStyle(label, style, options);
    setTextColorRole(label, color);
    return label;
}

QWidget* makeCentreHeader(const QString& symbol, ColorRole tint, const QString& title, const QString& explanation) {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    row->addWidget(new SymbolLabel(symbol, kHeaderSymbolSize, tint));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(makeCentreText(title, TextStyle::headline));
    auto* line = makeCentreText(explanation, TextStyle::caption, ColorRole::secondaryText);
    // The explanation wraps at word boundaries rather than being cut at the sheet's edge.
    line->setWordWrap(true);
    titles->addWidget(line);
    row->addLayout(titles, 1);
    return header;
}

QFrame* makeCentreDivider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    QPalette pal = line->palette();
    pal.setColor(QPalette::WindowText, kitColor(ColorRole::separator));
    line->setPalette(pal);
    return line;
}

CardFrame* makeSummaryCard(const QString& title, const QString& value, CentreTint tint,
                           const QString& valueObjectName) {
    auto* card = new CardFrame;
    card->setTint(colorRole(tint));
    card->setPadding(10);
    card->setCornerRadius(10);
    card->body()->setSpacing(3);
    card->body()->addWidget(makeCentreText(title, TextStyle::caption2, ColorRole::secondaryText));
    auto* valueLabel = makeCentreText(value, TextStyle::headline, colorRole(tint));
    valueLabel->setObjectName(valueObjectName);
    card->body()->addWidget(valueLabel);
    return card;
}

CardFrame* makePlainCard(int padding, int radius) {
    auto* card = new CardFrame;
    card->setPadding(padding);
    card->setCornerRadius(radius);
    return card;
}

CardFrame* makeEmptyStateCard(const QString& message, const QString& symbol) {
    auto* card = makePlainCard(12, 12);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(new SymbolLabel(symbol, 16, ColorRole::secondaryText));
    auto* text = makeCentreText(message, TextStyle::callout, ColorRole::secondaryText);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    card->body()->addLayout(row);
    return card;
}

QWidget* makeSectionHeader(const QString& title, const QString& subtitle) {
    auto* header = new QWidget;
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(makeCentreText(title, TextStyle::subheadline, ColorRole::primaryText, {.bold = true}));
    column->addWidget(makeCentreText(subtitle, TextStyle::caption, ColorRole::secondaryText));
    return header;
}

void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) delete widget;
        if (QLayout* inner = item->layout()) {
            clearLayout(inner);
        }
        delete item;
    }
}

QPushButton* makeCentreButton(const char* text, const QString& objectName) {
    auto* button = new QPushButton(localized(text));
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    return button;
}

}  // namespace nuvra

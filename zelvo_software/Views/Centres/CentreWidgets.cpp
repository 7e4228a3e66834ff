/*
 * Builds the cards and headings of the centre sheets from the kit's frames, labels and symbols.
 * The functions keep no state. What they return is a new widget without a parent, so the caller
 * has to put it into a layout or give it a parent, which then owns it. The empty-state card is a
 * plain card with a row laid into it.
 */
#include "Views/Centres/CentreWidgets.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Views/Kit/SymbolLabel.h"

namespace nuvra {

CardFrame* makeSummaryCard(const QString& title, const QString& value, StateTint tint,
                           const QString& valueObjectName) {
    auto* card = new CardFrame;
    card->setTint(colorRole(tint));
    card->setPadding(10);
    card->setCornerRadius(10);
    card->body()->setSpacing(3);
    card->body()->addWidget(makePlainLabel(title, TextStyle::caption2, ColorRole::secondaryText));
    auto* valueLabel = makePlainLabel(value, TextStyle::headline, colorRole(tint));
    // HistoryCenterView looks this label up by the name to change its text later, so the name
    // passed in must match the one searched for.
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
    auto* text = makePlainLabel(message, TextStyle::callout, ColorRole::secondaryText);
    text->setWordWrap(true);
    // The stretch factor hands the text the width the symbol leaves, and the message wraps within
    // that.
    row->addWidget(text, 1);
    card->body()->addLayout(row);
    return card;
}

QWidget* makeSectionHeader(const QString& title, const QString& subtitle) {
    auto* header = new QWidget;
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(makePlainLabel(title, TextStyle::subheadline, ColorRole::primaryText, {.bold = true}));
    column->addWidget(makePlainLabel(subtitle, TextStyle::caption, ColorRole::secondaryText));
    return header;
}

}  // namespace nuvra

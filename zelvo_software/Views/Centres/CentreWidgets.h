#pragma once

#include <QLabel>
#include <QString>

#include "Views/Centres/CentreTint.h"
#include "Views/Kit/CardFrame.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"

class QBoxLayout;
class QFrame;
class QLayout;
class QPushButton;

namespace nuvra {

// The small pieces every centre sheet is built of, on the kit's cards, fonts, colours and symbols.

ColorRole colorRole(CentreTint tint);

// A plain-text label in a text style and colour role.
QLabel* makeCentreText(const QString& text, TextStyle style, ColorRole color = ColorRole::primaryText,
                       TextStyleOptions options = {});
// The sheets' header row: a 28-point symbol in the centre's colour, the title over a one-line explanation.
QWidget* makeCentreHeader(const QString& symbol, ColorRole tint, const QString& title, const QString& explanation);
QFrame* makeCentreDivider();
// A summary card: the title (caption2, secondary) over the value (headline, tint) on the tint's wash.
// The value label carries `valueObjectName` so that tests read it.
CardFrame* makeSummaryCard(const QString& title, const QString& value, CentreTint tint,
                           const QString& valueObjectName = {});
// A plain card on the control background with the given padding and radius.
CardFrame* makePlainCard(int padding, int radius);
// What a section shows without data: the symbol, the message and flexible space on a card.
CardFrame* makeEmptyStateCard(const QString& message, const QString& symbol);
// A section heading: the bold title over the subtitle.
QWidget* makeSectionHeader(const QString& title, const QString& subtitle);
// Removes and deletes every item of the layout (a list being rebuilt).
void clearLayout(QLayout* layout);
// A button whose text is looked up.
QPushButton* makeCentreButton(const char* text, const QString& objectName);

}  // namespace nuvra

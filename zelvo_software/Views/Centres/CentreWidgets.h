#pragma once

#include <QLabel>
#include <QString>

#include "Views/Kit/CardFrame.h"
#include "Views/Kit/CentreFrame.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/LayoutClearing.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/StateTint.h"

namespace nuvra {

// The small pieces every centre sheet is built of, on the kit's cards, fonts, colours and symbols.

// A summary card: the title (caption2, secondary) over the value (headline, tint) on the tint's wash.
// The value label carries `valueObjectName` so that tests read it.
CardFrame* makeSummaryCard(const QString& title, const QString& value, StateTint tint,
                           const QString& valueObjectName = {});
// A plain card on the control background with the given padding and radius.
CardFrame* makePlainCard(int padding, int radius);
// What a section shows without data: the symbol, the message and flexible space on a card.
CardFrame* makeEmptyStateCard(const QString& message, const QString& symbol);
// A section heading: the bold title over the subtitle.
QWidget* makeSectionHeader(const QString& title, const QString& subtitle);

}  // namespace nuvra

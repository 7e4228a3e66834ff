#pragma once

#include <QString>
#include <optional>

#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"

class QLabel;
class QWidget;

namespace nuvra {

// A label that shows its text as it is: names, paths, messages and hints are data, never rich text. It
// keeps the font's edge room (textEdgeRoom) clear above and below its text, whatever font it gets later.
QLabel* makePlainLabel(const QString& text, QWidget* parent = nullptr);
// The same in a text style, and in a colour role when one is given (else the inherited text colour).
QLabel* makePlainLabel(const QString& text, TextStyle style, std::optional<ColorRole> color = std::nullopt,
                       TextStyleOptions options = {}, QWidget* parent = nullptr);
// A plain label without that edge room, sized as Qt sizes it: for pictures and for rows laid out to the
// pixel. Every label of the windows comes from here or from makePlainLabel (scripts/boundaries.py).
QLabel* makeTightPlainLabel(const QString& text = {}, QWidget* parent = nullptr);
QLabel* makeTightPlainLabel(QWidget* parent);

// Gives a label `text` to show as it is, whatever format it had. The windows set a label's text only here
// (scripts/boundaries.py): QLabel::setText reads a text that looks like markup as rich text unless told.
void showPlainText(QLabel* label, const QString& text);

}  // namespace nuvra

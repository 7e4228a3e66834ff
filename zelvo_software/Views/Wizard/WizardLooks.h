#pragma once

// What the wizard's pages look alike in: the title at the top of each, and the tinted boxes that set a
// part of a page apart.

#include "Views/Kit/KitColors.h"
#include "Views/Wizard/WizardTypes.h"

class QFrame;
class QWidget;

namespace nuvra {

class CardFrame;
class SymbolHeading;

// The page's number and name after its symbol.
SymbolHeading* makeWizardPageTitle(ArchiveWizardStep step, QWidget* parent);

// The hairline between a page's sections.
QFrame* makeWizardDivider(QWidget* parent);

struct WizardBoxLook {
    ColorRole tint;
    int cornerRadius;
    int padding;
    int spacing;
};

// A card in a faint wash of `look.tint`, named `name`; its children go into its body.
CardFrame* makeWizardBox(const QString& name, WizardBoxLook look, QWidget* parent);

}  // namespace nuvra

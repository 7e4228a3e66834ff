#pragma once

// The title at the top of each wizard page: its number and name after the page's symbol.

#include "Views/Wizard/WizardTypes.h"

class QWidget;

namespace nuvra {

class SymbolHeading;

SymbolHeading* makeWizardPageTitle(ArchiveWizardStep step, QWidget* parent);

}  // namespace nuvra

#pragma once

// The last page's summary rows and security overview, as texts ready to draw.

#include <QString>
#include <optional>
#include <vector>

#include "Views/Wizard/WizardTypes.h"

namespace nuvra {

struct ReviewRow {
    QString symbol;
    QString title;  // localised
    QString value;  // finished text
};

// 10 rows, 11 while the expiry is on. The hidden volume reads active whenever a hidden password is
// typed for a single vault; typed for batch vaults, it says they carry none.
std::vector<ReviewRow> reviewSummaryRows(const PackagingDraft& draft, const WizardContext& context,
                                         VaultPackagingPreset preset);
// What the review says of the hidden items the vault will not hold (no hidden password): their count and
// the names of the first of them; absent when every staged item is written.
std::optional<QString> unwrittenHiddenItemsText(const PackagingDraft& draft, const WizardContext& context);
// The overview lines (localised), in order.
QStringList securityOverviewItems(const WizardContext& context, VaultPackagingPreset preset);

}  // namespace nuvra

/*
 * Turns a vault comparison into the display values of a sheet: names line, headline, four counts
 * and up to three sections of changes. makeComparisonViewState takes the numbers straight from the
 * result, while makeSection builds the rows and cuts them at the row limit, so a count can be
 * higher than the rows listed under it. Captions and section titles stay string-table keys; the
 * headline and the size texts are already looked up.
 */
#include "Views/Centres/ComparisonViewState.h"

#include "Core/Localization.h"

namespace nuvra {
namespace {

ComparisonSection makeSection(const char* title, StateTint tint, const std::vector<VaultComparisonChange>& changes,
                              const ByteCountFormatter& sizes) {
    ComparisonSection section{QString::fromUtf8(title), tint, {}};
    for (const VaultComparisonChange& change : changes) {
        // Checked before appending, so 25 changes give 20 rows while the count still says 25.
        if (section.rows.size() == kComparisonSectionRowLimit) break;
        ComparisonRow row{change.id(), change.path(), std::nullopt, std::nullopt};
        // A side the change does not have leaves its value unset, so a row may carry the old size,
        // the new one or both.
        if (change.baseItem()) row.oldValue = localizedFormat("Eski: %@", comparisonSizeText(*change.baseItem(), sizes));
        if (change.comparedItem())
            row.newValue = localizedFormat("Yeni: %@", comparisonSizeText(*change.comparedItem(), sizes));
        section.rows.append(row);
    }
    return section;
}

}  // namespace

QString comparisonSizeText(const ArchiveItem& item, const ByteCountFormatter& sizes) {
    return item.isDirectory ? QStringLiteral("--") : sizes.string(item.size);
}

ComparisonViewState makeComparisonViewState(const VaultComparisonResult& result, const ByteCountFormatter& sizes) {
    ComparisonViewState state;
    state.vaultNames = result.baseName() + QStringLiteral("  vs  ") + result.comparedName();
    // Unchanged items stay out of the sum: 2 added, 1 removed and 3 changed make 6.
    state.totalDifferences = qint64(result.added().size() + result.removed().size() + result.changed().size());
    state.headline = state.totalDifferences < 1
                         ? localized("Kasalar aynı görünüyor.")
                         : localizedCount("%d fark bulundu.", state.totalDifferences, state.totalDifferences);
    state.counts = {
        {QString::fromUtf8(NUVRA_TEXT("Eklenen")), qint64(result.added().size()), StateTint::green},
        {QString::fromUtf8(NUVRA_TEXT("Silinen")), qint64(result.removed().size()), StateTint::orange},
        {QString::fromUtf8(NUVRA_TEXT("Değişen")), qint64(result.changed().size()), StateTint::teal},
        {QString::fromUtf8(NUVRA_TEXT("Aynı")), result.unchangedCount(), StateTint::secondary},
    };
    // A group without entries gets no section, so no title stands over an empty list. The sections
    // follow the order and tints of the counts above.
    if (!result.added().empty())
        state.sections.append(makeSection(NUVRA_TEXT("Eklenenler"), StateTint::green, result.added(), sizes));
    if (!result.removed().empty())
        state.sections.append(makeSection(NUVRA_TEXT("Silinenler"), StateTint::orange, result.removed(), sizes));
    if (!result.changed().empty())
        state.sections.append(makeSection(NUVRA_TEXT("Değişenler"), StateTint::teal, result.changed(), sizes));
    return state;
}

}  // namespace nuvra

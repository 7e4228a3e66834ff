#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "Core/ByteCountFormatter.h"
#include "Core/Localization.h"
#include "Models/VaultComparisonResult.h"
#include "Views/Kit/StateTint.h"

namespace nuvra {

// Rows a section of the comparison sheet lists at most; further entries are not shown.
inline constexpr qsizetype kComparisonSectionRowLimit = 20;

struct ComparisonCount {
    QString caption;  // a string-table key
    qint64 count = 0;
    StateTint tint = StateTint::secondary;
};

struct ComparisonRow {
    QString id;
    QString path;
    std::optional<QString> oldValue;  // "Eski: %@", filled and looked up
    std::optional<QString> newValue;  // "Yeni: %@", filled and looked up
};

struct ComparisonSection {
    QString title;  // a string-table key
    StateTint tint = StateTint::secondary;
    QList<ComparisonRow> rows;
};

// The comparison result sheet: headline, the four counts and the sections that have entries.
struct ComparisonViewState {
    QString vaultNames;  // "base  vs  compared"
    qint64 totalDifferences = 0;
    QString headline;  // looked up and filled
    QList<ComparisonCount> counts;
    QList<ComparisonSection> sections;  // empty when the lists match
};

// "--" for a folder, else the size through `sizes`.
QString comparisonSizeText(const ArchiveItem& item, const ByteCountFormatter& sizes);
ComparisonViewState makeComparisonViewState(const VaultComparisonResult& result,
                                            const ByteCountFormatter& sizes = sharedByteCountFormatter());

inline constexpr const char* kComparisonIdenticalText = NUVRA_TEXT("Karşılaştırılan dosya listeleri birebir eşleşiyor.");

}  // namespace nuvra

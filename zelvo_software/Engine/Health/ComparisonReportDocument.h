#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "Models/VaultComparisonResult.h"

namespace nuvra {

// The report of a vault comparison as one Markdown document: eleven summary lines, then the added, the
// removed and the changed entries, each section under its heading; lines joined by line feeds without a
// final one. Names and paths have their control characters replaced, so an item name cannot forge a line.
struct ComparisonReportDocument {
    static QString markdown(const VaultComparisonResult& result);
    // "## <title>", an empty line, then one line per change or "- Yok". `title` is a string-table key.
    static QStringList sectionLines(const char* title, const std::vector<VaultComparisonChange>& changes);
    static QString changeLine(const VaultComparisonChange& change);
};

}  // namespace nuvra

#pragma once

#include <QString>
#include <QStringList>

#include "Core/Date.h"
#include "Models/VaultHealthReport.h"

namespace nuvra {

// The health report with its verification certificate as one Markdown document: up to 25 lines joined
// by line feeds, without a final one. Labels go through the string table; dates and sizes through the
// shared formatters. Names and paths have their control characters replaced, so a vault name cannot
// start a line of its own in the document.
struct VaultHealthReportDocument {
    static QString markdown(const VaultHealthReport& report);
    static QStringList lines(const VaultHealthReport& report);
    // "- Oluşturulma: <date>", complete.
    static QString createdDateLine(Date date);
};

}  // namespace nuvra

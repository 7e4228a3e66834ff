#pragma once

namespace nuvra {

// Which foreground operation is running. Views decide by this, never by the (translated) status text.
enum class ForegroundOperationKind {
    other,
    opening,
    singlePackaging,
    batchPackaging,
    healthCheck,
    certificateExport,
    comparisonReportExport,
    reportExport,
    exportAll,
    exportItem,
    comparison,
};

}  // namespace nuvra

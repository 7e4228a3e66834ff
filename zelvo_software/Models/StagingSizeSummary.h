#pragma once

#include <QMap>
#include <QString>

namespace nuvra {

// Byte totals of the two staging lists, published by the engine for the workspace.
struct StagingSizeSummary {
    qint64 mainBytes = 0;
    qint64 hiddenBytes = 0;
    QMap<QString, qint64> mainBytesByPath;
    QMap<QString, qint64> hiddenBytesByPath;
    bool isCalculating = false;

    friend bool operator==(const StagingSizeSummary&, const StagingSizeSummary&) = default;
};

}  // namespace nuvra

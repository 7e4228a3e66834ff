#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace nuvra {

// The engine's in-memory preview of one file. Every location here belongs to the caller.
struct BackgroundPreviewDataResult {
    QByteArray data;
    QString extractionRoot;                         // the extraction folder of the item preview
    std::optional<QString> materializedArchiveURL;  // a decrypted copy that the item preview made
};

}  // namespace nuvra

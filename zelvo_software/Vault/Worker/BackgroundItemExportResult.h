#pragma once

#include <QString>
#include <optional>

namespace nuvra {

// One exported item. Every location here belongs to the caller.
struct BackgroundItemExportResult {
    QString outputURL;                              // where the item was written, next to the chosen destination
    std::optional<QString> materializedArchiveURL;  // a decrypted copy that this request had to make
};

}  // namespace nuvra

#pragma once

#include <QString>
#include <optional>

namespace nuvra {

// One item of the open volume made available as a file. Every location here belongs to the caller.
struct BackgroundPreviewItemResult {
    QString itemURL;                                // the extracted file or folder
    QString extractionRoot;                         // the folder holding it, at the item's path inside the vault
    std::optional<QString> materializedArchiveURL;  // a decrypted copy that this request had to make
};

}  // namespace nuvra

#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace nuvra {

// A content search of the open volume. Every location here belongs to the caller.
struct BackgroundSearchResult {
    QHash<QString, QString> matches;                // one snippet per matching file, by its path in the vault
    std::optional<QString> materializedArchiveURL;  // a decrypted copy that this request had to make
};

}  // namespace nuvra

#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace nuvra {

// The text of one file of the open volume, for the content search and the text index.
struct VaultFileText {
    static constexpr qint64 searchReadLimit = 16'777'216;  // bytes of one file the search reads
    static constexpr qint64 indexReadLimit = 1'048'576;    // bytes of one file the index reads

    // Reads the file from the extraction folder when it lies there as a regular file of at most
    // `maxBytes`, else the entry from the decrypted archive within the same limit, and decodes it.
    // Nothing when neither source gives it; no failure is reported.
    static std::optional<QString> read(const QString& itemPath, const std::optional<QString>& extractionFolder,
                                       const std::optional<QString>& archive, qint64 maxBytes);

    // Valid UTF-8 as such, anything else as ISO Latin-1.
    static QString decode(const QByteArray& bytes);
};

}  // namespace nuvra

#pragma once

// Reads a vault file back in the tests, independently of the application's readers: locates the
// container, derives its keys, checks the trailer, opens every record and the catalog, and follows the
// hidden descriptor when a hidden password is given.

#include <QByteArray>
#include <QString>
#include <optional>

#include "Models/ArchivePreviewCatalog.h"
#include "Vault/Crypto/CryptoService.h"

namespace nuvra::test {

struct InspectedContainer {
    quint64 offset = 0;  // of the header in the file
    CryptoService::ParsedHeader header;
    QByteArray headerBytes;
    QByteArray zip;  // the record plaintexts, concatenated
    ArchivePreviewCatalog catalog;
    bool trailerMatches = false;
    quint64 length = 0;  // header + records + catalog box + trailer
    quint64 recordCount = 0;
};

struct InspectedVault {
    QByteArray file;
    InspectedContainer outer;
    std::optional<CryptoService::HiddenVolumeLocation> hiddenLocation;
    std::optional<InspectedContainer> hidden;
};

// Throws whatever fails on the way (a vault that does not read back is a failed test).
InspectedVault inspectVault(const QString& path, const QString& password,
                            const std::optional<QString>& keyfile = std::nullopt,
                            const std::optional<QString>& hiddenPassword = std::nullopt);

// Extracts a ZIP stream with Python's zipfile (CRCs checked) into `folder`; returns its error output,
// empty on success.
QString extractZip(const QByteArray& zip, const QString& folder);

}  // namespace nuvra::test

#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "Vault/Crypto/CryptoService.h"

namespace nuvra {

// The first container header of a vault file, as the header search found it.
struct LocatedHeader {
    qint64 offset = 0;                   // of the magic in the file, carrier included
    CryptoService::ParsedHeader parsed;  // the parsed header
    QByteArray headerData;               // exactly parsed.headerLength bytes: the first input of the MAC
};

// What the main window learns of a file before any password is known.
struct HeaderSummary {
    bool isEncrypted = false;
    std::optional<QString> hint;  // absent when the header carries none
    friend bool operator==(const HeaderSummary&, const HeaderSummary&) = default;
};

}  // namespace nuvra

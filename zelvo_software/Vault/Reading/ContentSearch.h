#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "Models/ArchiveItem.h"
#include "Vault/Worker/BackgroundSearchResult.h"

namespace nuvra {

class VolumeDecrypting;
struct VaultAccessContext;

// Searching the text inside the open volume's files.
struct ContentSearch {
    static constexpr qsizetype snippetCharactersBefore = 40;
    static constexpr qsizetype snippetCharactersAfter = 60;

    // One snippet per file (at most 16 MiB, UTF-8 else Latin-1) that contains the trimmed query. Files
    // are read from `extractionRoot`, else from `decryptedArchive`, else from a new decryption of
    // `context`, which the result hands to the caller. An empty query reads and decrypts nothing. A
    // cancellation is tested before the decryption (so no key is derived for it) and before every item,
    // where it removes that decryption again. Unreadable files are skipped.
    static BackgroundSearchResult search(const QList<ArchiveItem>& items, const QString& query,
                                         const std::optional<QString>& extractionRoot,
                                         const std::optional<QString>& decryptedArchive,
                                         const VaultAccessContext* context, bool isHiddenVolume,
                                         VolumeDecrypting* decryptor);

    // The first occurrence of `query` in `text` as (start, length) in UTF-16 units, or nothing. Letters
    // that differ only in case match; accents must match exactly, compared after canonical composition
    // of both texts; a match never starts or ends inside a user-perceived character; no locale rules.
    // Both texts are expected in composed form (NFC).
    static std::optional<std::pair<qsizetype, qsizetype>> firstMatch(const QString& text, const QString& query);

    // 40 user-perceived characters before the hit and 60 after it (fewer at the text's ends), line
    // feeds as spaces, trimmed; no marker at a cut. `start` and `length` are in UTF-16 units.
    static QString searchSnippet(const QString& text, qsizetype start, qsizetype length);
};

}  // namespace nuvra

#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "Models/ArchiveItem.h"
#include "Models/ArchiveTextIndexEntry.h"

namespace nuvra {

// A content search's matches: each item's path and the snippet around its first match.
using TextMap = QMap<QString, QString>;

// The rules of content search and of the in-memory text index that do not touch engine state: which
// files are candidates, and how a query is answered from the index's texts.
struct TextIndexSearch {
    static constexpr qint64 maximumIndexFiles = 2000;
    static constexpr qint64 maximumIndexBytes = 67'108'864;

    // The eleven lower-case extensions content search and the index treat as text.
    static const QStringList& textSearchExtensions();
    static bool hasTextExtension(const ArchiveItem& item);

    // Text files in item order, each within the index's read limit (VaultFileText), at most 2,000 of them and 64 MiB in all; the walk
    // stops at the first file that would break a total limit.
    static QList<ArchiveItem> textIndexCandidates(const QList<ArchiveItem>& items);
    // Text files within the search's read limit (VaultFileText), in item order.
    static QList<ArchiveItem> contentSearchCandidates(const QList<ArchiveItem>& items);

    // The index's texts prepared once for the locale's containment test (texts composed, NFC); immutable,
    // so a search may run on another thread while the engine holds it.
    struct Prepared {
        std::vector<ArchiveTextIndexEntry> entries;
        std::vector<QString> folded;  // one per entry
        qsizetype characters = 0;     // UTF-16 units of all folded texts
    };
    // An index larger than this is searched off the GUI thread: a keystroke over the fullest index the
    // limits allow takes longer than a frame there.
    static constexpr qsizetype inlineSearchCharacters = 4 * 1'048'576;
    static std::shared_ptr<const Prepared> prepare(std::vector<ArchiveTextIndexEntry> entries);

    // Path to snippet for every entry whose text contains the trimmed query (locale rules); when the
    // snippet rule (no locale) finds no range, the whole text.
    static QHash<QString, QString> search(const Prepared& index, const QString& query);
    // 40 characters before the first plain case-insensitive hit and 60 after it, one line, trimmed.
    static std::optional<QString> snippet(const QString& query, const QString& text);

    // The flattened text a listed indexed file shows when it has no snippet.
    static QString flattened(const QString& text);

    // The base name of the index's legacy cache file for a vault: SHA-256 of its standardized path.
    static QString legacyFileName(const QString& vaultPath);
};

}  // namespace nuvra

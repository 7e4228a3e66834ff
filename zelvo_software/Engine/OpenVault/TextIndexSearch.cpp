/*
 * Picks which vault items count as searchable text and answers queries from texts held in memory.
 * The candidate functions filter an item list by extension and size. Entries then go through
 * prepare, which composes and folds each text once, and search tests the folded copies before
 * cutting snippets from the composed ones. Nothing here keeps state between calls except the
 * constant extension list.
 */
#include "Engine/OpenVault/TextIndexSearch.h"

#include <QCryptographicHash>

#include "Core/LocalizedText.h"
#include "Core/TextUtilities.h"
#include "Engine/VaultPathRules.h"
#include "Vault/Reading/ContentSearch.h"
#include "Vault/Reading/VaultFileText.h"

namespace nuvra {

const QStringList& TextIndexSearch::textSearchExtensions() {
    static const QStringList extensions{QStringLiteral("txt"),  QStringLiteral("md"),   QStringLiteral("csv"),
                                        QStringLiteral("json"), QStringLiteral("xml"),  QStringLiteral("swift"),
                                        QStringLiteral("py"),   QStringLiteral("html"), QStringLiteral("js"),
                                        QStringLiteral("ts"),   QStringLiteral("css")};
    return extensions;
}

bool TextIndexSearch::hasTextExtension(const ArchiveItem& item) {
    // The extension is lowercased first because the list holds lower-case forms only, so
    // "NOTES.TXT" matches "txt".
    return textSearchExtensions().contains(VaultPathRules::lowercasedExtension(item.name));
}

QList<ArchiveItem> TextIndexSearch::textIndexCandidates(const QList<ArchiveItem>& items) {
    QList<ArchiveItem> candidates;
    qint64 total = 0;
    for (const ArchiveItem& item : items) {
        // Unsuitable items are skipped without ending the walk or counting towards either total.
        if (item.isDirectory || !hasTextExtension(item) || item.size > VaultFileText::indexReadLimit) continue;
        if (candidates.size() >= maximumIndexFiles) break;
        // A negative size counts as zero, so it cannot lower the running total.
        const qint64 size = std::max<qint64>(item.size, 0);
        // With 67,108,000 bytes taken, a 1,000-byte file makes 67,109,000, over 67,108,864, and
        // ends the walk even if a later 500-byte file would fit. A sum equal to the limit is
        // accepted.
        if (total + size > maximumIndexBytes) break;
        candidates.append(item);
        total += size;
    }
    return candidates;
}

QList<ArchiveItem> TextIndexSearch::contentSearchCandidates(const QList<ArchiveItem>& items) {
    QList<ArchiveItem> candidates;
    for (const ArchiveItem& item : items) {
        if (!item.isDirectory && hasTextExtension(item) && item.size <= VaultFileText::searchReadLimit) candidates.append(item);
    }
    return candidates;
}

std::shared_ptr<const TextIndexSearch::Prepared> TextIndexSearch::prepare(std::vector<ArchiveTextIndexEntry> entries) {
    auto prepared = std::make_shared<Prepared>();
    const LocalizedText text;
    prepared->folded.reserve(entries.size());
    for (ArchiveTextIndexEntry& entry : entries) {
        // Composed once here, so that neither the containment test nor a snippet composes it per keystroke.
        entry.displayText = nfc(entry.displayText);
        prepared->folded.push_back(text.folded(entry.displayText));
        prepared->characters += prepared->folded.back().size();
    }
    // Moved only after the loop has read every entry. The order is unchanged, so folded[i] belongs
    // to entries[i], which search relies on.
    prepared->entries = std::move(entries);
    return prepared;
}

QHash<QString, QString> TextIndexSearch::search(const Prepared& index, const QString& query) {
    QHash<QString, QString> matches;
    const QString trimmed = LocalizedText::trimmed(query);
    if (trimmed.isEmpty()) return matches;
    const QString folded = LocalizedText().folded(trimmed);
    const QString composedQuery = nfc(trimmed);
    for (size_t i = 0; i < index.entries.size(); ++i) {
        if (!LocalizedText::containsFolded(index.folded[i], folded)) continue;
        const ArchiveTextIndexEntry& entry = index.entries[i];
        const auto match = ContentSearch::firstMatch(entry.displayText, composedQuery);
        // The match offsets refer to the composed text, so the snippet is cut from that same
        // string. If two entries share a path, the later one replaces the earlier.
        matches.insert(entry.path, match ? ContentSearch::searchSnippet(entry.displayText, match->first, match->second)
                                         : entry.displayText);
    }
    return matches;
}

std::optional<QString> TextIndexSearch::snippet(const QString& query, const QString& text) {
    // Unlike search, this takes unprepared text, so both sides are composed here; the query is not
    // trimmed.
    const QString composed = nfc(text);
    const auto match = ContentSearch::firstMatch(composed, nfc(query));
    if (!match) return std::nullopt;
    return ContentSearch::searchSnippet(composed, match->first, match->second);
}

QString TextIndexSearch::flattened(const QString& text) {
    QString line = text;
    // Each newline becomes one space, so "a\n\nb" keeps two spaces between the letters.
    line.replace(u'\n', u' ');
    return line.trimmed();
}

QString TextIndexSearch::legacyFileName(const QString& vaultPath) {
    const QByteArray digest =
        QCryptographicHash::hash(VaultPathRules::standardizedFilePath(vaultPath).toUtf8(), QCryptographicHash::Sha256);
    // The 32-byte digest becomes 64 lower-case hex characters.
    return QString::fromLatin1(digest.toHex());
}

}  // namespace nuvra

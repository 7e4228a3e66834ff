/*
 * Finds the first acceptable hit of a query in each file's text and cuts a readable snippet around
 * it. The search composes both query and text to NFC, matches on UTF-16 positions and accepts only
 * hits whose two ends are grapheme boundaries. When no decrypted archive is passed but a context
 * is, one decrypted copy is made before the loop and serves all items; a scoped owner holds it
 * until the search completes.
 */
#include "Vault/Reading/ContentSearch.h"

#include <QTextBoundaryFinder>
#include <algorithm>

#include "Core/CancellationToken.h"
#include "Core/TextUtilities.h"
#include "Vault/Reading/DecryptedVolumeCopy.h"
#include "Vault/Packaging/ScopedTemporaryItem.h"
#include "Vault/VaultAccessContext.h"
#include "Vault/Reading/VaultFileText.h"

namespace nuvra {

namespace {

// Room for the snippet's characters on each side, however many code units each one takes.
constexpr qsizetype kSnippetWindow = 4096;

// Positions of the returned finder count from `from`, so callers subtract the window start going
// in and add it coming out. The finder reads the text's own storage, which must outlive it.
QTextBoundaryFinder graphemesOf(const QString& text, qsizetype from, qsizetype to) {
    return QTextBoundaryFinder(QTextBoundaryFinder::Grapheme, text.constData() + from, to - from);
}

}  // namespace

std::optional<std::pair<qsizetype, qsizetype>> ContentSearch::firstMatch(const QString& text, const QString& query) {
    if (query.isEmpty()) return std::nullopt;
    for (qsizetype from = 0;;) {
        const qsizetype start = text.indexOf(query, from, Qt::CaseInsensitive);
        if (start < 0) return std::nullopt;
        const qsizetype end = start + query.size();
        if (isGraphemeBoundary(text, start) && isGraphemeBoundary(text, end)) return std::pair{start, query.size()};
        // Moves on by one unit rather than by the query's length, so overlapping occurrences are
        // tried too. For "q" in "q", U+0307, "q", the hit at 0 ends inside a character and is
        // refused; the search resumes at 1 and returns (2, 1).
        from = start + 1;
    }
}

QString ContentSearch::searchSnippet(const QString& text, qsizetype start, qsizetype length) {
    const qsizetype windowStart = std::max<qsizetype>(0, start - kSnippetWindow);
    const qsizetype windowEnd = std::min<qsizetype>(text.size(), start + length + kSnippetWindow);
    QTextBoundaryFinder graphemes = graphemesOf(text, windowStart, windowEnd);
    // The walk back starts at the hit and the walk forward at its end. With one-unit characters, a
    // hit at 100 of length 5 gives the range 60 to 165, if the text is that long.
    graphemes.setPosition(start - windowStart);
    qsizetype from = start;
    for (qsizetype i = 0; i < snippetCharactersBefore; ++i) {
        const qsizetype previous = graphemes.toPreviousBoundary();
        // At the window's edge the finder returns -1; the last boundary reached then stays the
        // snippet's start.
        if (previous < 0) break;
        from = windowStart + previous;
    }
    graphemes.setPosition(start + length - windowStart);
    qsizetype to = start + length;
    for (qsizetype i = 0; i < snippetCharactersAfter; ++i) {
        const qsizetype next = graphemes.toNextBoundary();
        if (next < 0) break;
        to = windowStart + next;
    }
    QString snippet = text.mid(from, to - from);
    // Pairs are replaced first, so that a CR LF becomes one space and leaves no carriage return
    // behind.
    snippet.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    snippet.replace(u'\n', u' ');
    return snippet.trimmed();
}

BackgroundSearchResult ContentSearch::search(const QList<ArchiveItem>& items, const QString& query,
                                             const std::optional<QString>& extractionRoot,
                                             const std::optional<QString>& decryptedArchive,
                                             const VaultAccessContext* context, bool isHiddenVolume,
                                             VolumeDecrypting* decryptor) {
    const QString needle = nfc(query.trimmed());
    if (needle.isEmpty()) return {};

    ScopedTemporaryItem materialized;
    std::optional<QString> archive = decryptedArchive;
    if (!archive && context) {
        throwIfCancelled();  // the decryption starts with the key derivation, which no check interrupts
        materialized.reset(DecryptedVolumeCopy::make(decryptor, *context, isHiddenVolume));
        archive = materialized.path();
    }

    BackgroundSearchResult result;
    for (const ArchiveItem& item : items) {
        throwIfCancelled();
        if (item.isDirectory) continue;
        const std::optional<QString> text =
            VaultFileText::read(item.path, extractionRoot, archive, VaultFileText::searchReadLimit);
        if (!text) continue;
        const QString composed = nfc(*text);
        const auto match = firstMatch(composed, needle);
        if (!match) continue;
        // The match counts units of the composed text, so the snippet must be cut from that text
        // and not from the one read.
        result.matches.insert(item.path, searchSnippet(composed, match->first, match->second));
    }
    result.materializedArchiveURL = materialized.release();
    return result;
}

}  // namespace nuvra

/*
 * Writes the result of comparing two vaults as a Markdown report in the user's language. A head
 * with names, date, status and counts is followed by three sections for added, removed and changed
 * entries. The report is gathered as a list of lines and joined once at the end, so an empty
 * string in the list becomes a blank line.
 */
#include "Engine/Health/ComparisonReportDocument.h"

#include "Core/ByteCountFormatter.h"
#include "Core/DateFormatter.h"
#include "Core/Localization.h"
#include "Core/TextUtilities.h"

namespace nuvra {

namespace {

// Absent without the item, "--" for a folder, else the size text.
std::optional<QString> sizeText(const std::optional<ArchiveItem>& item) {
    if (!item) return std::nullopt;
    if (item->isDirectory) return QStringLiteral("--");
    return sharedByteCountFormatter().string(item->size);
}

}  // namespace

QString ComparisonReportDocument::changeLine(const VaultComparisonChange& change) {
    // A line break within a path would split the list entry.
    const QString path = withoutControlCharacters(change.path());
    const std::optional<QString> before = sizeText(change.baseItem());
    const std::optional<QString> after = sizeText(change.comparedItem());
    // The sizes present choose the form. A folder's "--" counts as present, so a folder found only
    // in the compared vault ends in "(yeni: --)".
    if (before && after) return localizedFormat("- %@ (eski: %@, yeni: %@)", path, *before, *after);
    if (before) return localizedFormat("- %@ (eski: %@)", path, *before);
    if (after) return localizedFormat("- %@ (yeni: %@)", path, *after);
    return QStringLiteral("- ") + path;
}

QStringList ComparisonReportDocument::sectionLines(const char* title,
                                                   const std::vector<VaultComparisonChange>& changes) {
    // The empty string sets the heading apart from its list.
    QStringList lines{localizedFormat("## %@", localized(title)), QString()};
    for (const VaultComparisonChange& change : changes) lines << changeLine(change);
    // An empty section keeps its heading and says so in one entry.
    if (changes.empty()) lines << localized("- Yok");
    return lines;
}

QString ComparisonReportDocument::markdown(const VaultComparisonResult& result) {
    // Unchanged entries do not count as differences; they appear only in their own line of the
    // head.
    const qint64 differences =
        qint64(result.added().size()) + qint64(result.removed().size()) + qint64(result.changed().size());
    const QString status = differences > 0 ? localizedCount("%d fark bulundu.", differences, differences)
                                           : localized("Kasalar aynı görünüyor.");
    QStringList lines{localized("# Nuvra Kasa Karşılaştırma Raporu"), QString()};
    lines << localizedFormat("- Ana Kasa: %@", withoutControlCharacters(result.baseName()));
    lines << localizedFormat("- Karşılaştırılan Kasa: %@", withoutControlCharacters(result.comparedName()));
    lines << localizedFormat("- Tarih: %@", sharedDateFormatter().string(result.comparedAt()));
    lines << localizedFormat("- Durum: %@", status);
    lines << localizedFormat("- Eklenen: %d", qint64(result.added().size()));
    lines << localizedFormat("- Silinen: %d", qint64(result.removed().size()));
    lines << localizedFormat("- Değişen: %d", qint64(result.changed().size()));
    lines << localizedFormat("- Aynı: %d", result.unchangedCount());
    lines << QString();
    lines << sectionLines(NUVRA_TEXT("Eklenenler"), result.added()) << QString();
    lines << sectionLines(NUVRA_TEXT("Silinenler"), result.removed()) << QString();
    // No blank line follows the last section, so the report ends without a line break.
    lines << sectionLines(NUVRA_TEXT("Değişenler"), result.changed());
    return lines.join(QLatin1Char('\n'));
}

}  // namespace nuvra

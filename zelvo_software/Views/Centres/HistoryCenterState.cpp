/*
 * Computes what the history sheet shows from the stored entries, without touching a widget.
 * Entries pass the status filter and then the text query in filterHistoryEntries, and
 * makeHistoryRows turns the remaining ones into rows with looked-up texts and a relative time.
 * Nothing is kept between calls, so the caller asks again when the history, the query or the time
 * changes.
 */
#include "Views/Centres/HistoryCenterState.h"

#include <QStringList>
#include <algorithm>

#include "Views/Centres/RelativeTimeText.h"

namespace nuvra {

bool passesHistoryStatusFilter(HistoryStatusFilter filter, const OperationHistoryEntry& entry) {
    switch (filter) {
        case HistoryStatusFilter::all: return true;
        case HistoryStatusFilter::succeeded: return entry.status == OperationHistoryEntry::Status::succeeded;
        case HistoryStatusFilter::failed: return entry.status == OperationHistoryEntry::Status::failed;
    }
    // Reached only by a number outside the enum, which a cast from int could produce; such a
    // filter passes nothing.
    return false;
}

QList<OperationHistoryEntry> filterHistoryEntries(const QList<OperationHistoryEntry>& history,
                                                  const QString& searchText, HistoryStatusFilter filter,
                                                  const LocalizedText& text) {
    const QString query = LocalizedText::trimmed(searchText);
    // Folded once before the loop, as the query is the same for each entry. A query that trims to
    // nothing turns the text search off.
    const QString foldedQuery = query.isEmpty() ? QString() : text.folded(query);
    QList<OperationHistoryEntry> shown;
    for (const OperationHistoryEntry& entry : history) {
        if (!passesHistoryStatusFilter(filter, entry)) continue;
        if (!query.isEmpty()) {
            // One hit is enough, and the later fields are not folded after it. A missing path is
            // searched as empty text.
            const bool hit = LocalizedText::containsFolded(text.folded(entry.title), foldedQuery) ||
                             LocalizedText::containsFolded(text.folded(entry.message), foldedQuery) ||
                             LocalizedText::containsFolded(text.folded(entry.path.value_or(QString())), foldedQuery);
            if (!hit) continue;
        }
        shown.append(entry);
    }
    return shown;
}

qsizetype failedHistoryCount(const QList<OperationHistoryEntry>& history) {
    return std::count_if(history.begin(), history.end(), [](const OperationHistoryEntry& entry) {
        return entry.status == OperationHistoryEntry::Status::failed;
    });
}

const char* historyEmptyText(bool historyIsEmpty) {
    return historyIsEmpty ? NUVRA_TEXT("Henüz işlem kaydı oluşmadı.") : NUVRA_TEXT("Seçili filtre için kayıt bulunamadı.");
}

HistoryRow makeHistoryRow(const OperationHistoryEntry& entry, Date now) {
    // Filled by position, so the order must follow HistoryRow's fields; swapping two of the
    // strings would still compile. The stored title and message serve as string-table keys here.
    return {entry.id,
            entry.systemImage(),
            stateTint(entry.tint()),
            localized(entry.title.toUtf8().constData()),
            localized(entry.message.toUtf8().constData()),
            entry.path,
            relativeTimeText(entry.timestamp, now)};
}

QList<HistoryRow> makeHistoryRows(const QList<OperationHistoryEntry>& entries, Date now) {
    QList<HistoryRow> rows;
    rows.reserve(entries.size());
    // One `now` for the whole list keeps the time texts of its rows consistent with each other.
    for (const OperationHistoryEntry& entry : entries) rows.append(makeHistoryRow(entry, now));
    return rows;
}

QString historyRowAccessibleText(const HistoryRow& row) {
    QStringList parts{row.title, row.timeText, row.message};
    // Appended only when present, so a row without a path does not end in a stray comma.
    if (row.path) parts.append(*row.path);
    return parts.join(QStringLiteral(", "));
}

}  // namespace nuvra

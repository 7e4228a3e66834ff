#pragma once

#include <QList>
#include <QString>
#include <array>
#include <optional>

#include "Core/EnumTraits.h"
#include "Core/Date.h"
#include "Core/Localization.h"
#include "Core/LocalizedText.h"
#include "Models/OperationHistoryEntry.h"
#include "Views/Kit/StateTint.h"

namespace nuvra {

// The history centre's status picker; the raw value is also the option's text.
enum class HistoryStatusFilter { all, succeeded, failed };

template <>
struct RawValues<HistoryStatusFilter> {
    static constexpr std::array<std::pair<HistoryStatusFilter, const char*>, 3> table{{
        {HistoryStatusFilter::all, NUVRA_TEXT("Tümü")},
        {HistoryStatusFilter::succeeded, NUVRA_TEXT("Başarılı")},
        {HistoryStatusFilter::failed, NUVRA_TEXT("Başarısız")},
    }};
};

bool passesHistoryStatusFilter(HistoryStatusFilter filter, const OperationHistoryEntry& entry);

// The entries shown, in history order: those passing `filter` and, when the trimmed `searchText` is not
// empty, holding it in the title, the message or the path as stored (not as displayed), letter case
// ignored under `text`'s locale and diacritics significant.
QList<OperationHistoryEntry> filterHistoryEntries(const QList<OperationHistoryEntry>& history,
                                                  const QString& searchText, HistoryStatusFilter filter,
                                                  const LocalizedText& text = LocalizedText());

// Failed entries of the whole history; neither the filter nor the query changes it.
qsizetype failedHistoryCount(const QList<OperationHistoryEntry>& history);

// The list's empty text (a string-table key) when nothing passes.
const char* historyEmptyText(bool historyIsEmpty);

// What one row of the list shows of an entry, seen at `now`: the symbol in the entry's tint, the title
// and message as looked up, the path as stored and how long ago it happened.
struct HistoryRow {
    QString id;
    QString symbol;
    StateTint tint = StateTint::secondary;
    QString title;
    QString message;
    std::optional<QString> path;
    QString timeText;
    friend bool operator==(const HistoryRow&, const HistoryRow&) = default;
};
HistoryRow makeHistoryRow(const OperationHistoryEntry& entry, Date now = Date::now());
QList<HistoryRow> makeHistoryRows(const QList<OperationHistoryEntry>& entries, Date now = Date::now());

// What a screen reader says for the row: its texts in reading order.
QString historyRowAccessibleText(const HistoryRow& row);

}  // namespace nuvra

/*
 * Serves the fields of each HistoryRow to the list view and its delegate under separate roles. The
 * roles not handled here, among them the id and the display text, are passed to CardRowModel,
 * which also holds the rows.
 */
#include "Views/Centres/HistoryListModel.h"

namespace nuvra {

HistoryListModel::HistoryListModel(QObject* parent) : CardRowModel(&historyRowAccessibleText, parent) {}

QVariant HistoryListModel::data(const QModelIndex& index, int role) const {
    // Must come before rowAt(): it turns away invalid or out-of-range indexes and those with a
    // parent, as the list is flat.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const HistoryRow& row = rowAt(index);
    switch (role) {
        case SymbolRole: return row.symbol;
        case TintRole: return int(row.tint);
        case MessageRole: return row.message;
        // The invalid value tells the delegate to lay out no path line; an empty string would
        // still count as a path.
        case PathRole: return row.path ? QVariant(*row.path) : QVariant();
        case TimeTextRole: return row.timeText;
        default: return CardRowModel::data(index, role);
    }
}

QHash<int, QByteArray> HistoryListModel::roleNames() const {
    // Starts from the base's names so that the roles it defines stay available by name.
    QHash<int, QByteArray> names = CardRowModel::roleNames();
    names.insert(IdRole, "id");
    names.insert(SymbolRole, "symbol");
    names.insert(TintRole, "tint");
    names.insert(MessageRole, "message");
    names.insert(PathRole, "path");
    names.insert(TimeTextRole, "timeText");
    return names;
}

}  // namespace nuvra

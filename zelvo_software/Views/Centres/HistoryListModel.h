#pragma once

#include "Views/Centres/HistoryCenterState.h"
#include "Views/Kit/CardRowModel.h"

namespace nuvra {

// The history centre's rows for its list view: one row per shown entry, its values as the pure state
// computed them, each also under a role of its own. The display role is the title, the accessible text
// reads the whole card.
class HistoryListModel : public CardRowModel<HistoryRow> {
public:
    enum Role {
        IdRole = CardRowModel::IdRole,
        SymbolRole,
        TintRole,  // a StateTint as int
        MessageRole,
        PathRole,  // the path, or an invalid value for an entry without one
        TimeTextRole,
    };

    explicit HistoryListModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
};

}  // namespace nuvra

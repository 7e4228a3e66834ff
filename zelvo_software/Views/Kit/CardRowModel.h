#pragma once

#include <QAbstractListModel>
#include <QList>
#include <algorithm>

namespace nuvra {

// The rows of a card list, each a value a pure state computed. `Row` has an `id` (the same entry
// across changes), a `title` (the display role) and ==; `speech` gives the accessible text that reads
// the whole card. New values for the same entries change the rows in place, so the view keeps its
// current row and place; other entries replace them.
template <typename Row>
class CardRowModel : public QAbstractListModel {
public:
    using Speech = QString (*)(const Row&);
    static constexpr int IdRole = Qt::UserRole + 1;

    explicit CardRowModel(Speech speech, QObject* parent = nullptr) : QAbstractListModel(parent), m_speech(speech) {}

    void setRows(QList<Row> rows) {
        const bool sameEntries = rows.size() == m_rows.size() &&
                                 std::equal(rows.begin(), rows.end(), m_rows.begin(),
                                            [](const Row& a, const Row& b) { return a.id == b.id; });
        if (!sameEntries) {
            beginResetModel();
            m_rows = std::move(rows);
            endResetModel();
            return;
        }
        if (rows == m_rows) return;
        m_rows = std::move(rows);
        emit dataChanged(index(0), index(int(m_rows.size()) - 1));
    }
    const QList<Row>& rows() const { return m_rows; }
    // The row of a valid index of this model.
    const Row& rowAt(const QModelIndex& index) const { return m_rows.at(index.row()); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
        const Row& row = m_rows.at(index.row());
        switch (role) {
            case Qt::DisplayRole: return row.title;
            case Qt::AccessibleTextRole: return m_speech(row);
            case IdRole: return row.id;
            default: return {};
        }
    }

private:
    Speech m_speech;
    QList<Row> m_rows;
};

}  // namespace nuvra

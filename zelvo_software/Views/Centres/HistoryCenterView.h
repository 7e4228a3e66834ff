#pragma once

#include <QList>
#include <optional>

#include "Models/OperationHistoryEntry.h"
#include "Views/Centres/HistoryCenterState.h"
#include "Views/Kit/CentreFrame.h"
#include "Views/Kit/ViewServices.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QModelIndex;

namespace nuvra {

class ArchiveEngine;
class CardListView;
class HistoryListModel;

// The history centre: the engine's operation history with its counts, a status filter and a query;
// a record opens what it points to, its path can be copied, and the whole history can be cleared.
// The records are rows of one list view (HistoryListModel, HistoryRowDelegate): a click or Return opens
// one, its menu key or right click offers its menu. The sidebar presents it as a sheet, built afresh
// each time (presentSheet).
class HistoryCenterView : public CentreFrame {
    Q_OBJECT
public:
    HistoryCenterView(ArchiveEngine& engine, const ViewServices& services, QWidget* parent = nullptr);

    void setSearchText(const QString& text);
    void setStatusFilter(HistoryStatusFilter filter);
    QList<OperationHistoryEntry> filteredEntries() const;

    // The engine decides what opening means; the sheet stays open.
    void openEntry(const OperationHistoryEntry& entry);
    // Exactly the path on the clipboard; nothing for an entry without one.
    void copyPath(const OperationHistoryEntry& entry);
    // Empties the history and removes its stored value, without confirmation.
    void clearHistory();
    // The row's context menu ("İşlemi Aç", and "Yolu Kopyala" when the entry has a path).
    QMenu* makeContextMenu(const OperationHistoryEntry& entry);

private:
    void refresh();
    // The shown entry of a list row, if the row still stands for one.
    std::optional<OperationHistoryEntry> entryAt(const QModelIndex& index) const;

    ArchiveEngine& m_engine;
    ViewServices m_services;
    HistoryStatusFilter m_statusFilter = HistoryStatusFilter::all;
    QString m_searchText;
    QLabel* m_totalValue = nullptr;
    QLabel* m_failedValue = nullptr;
    QLineEdit* m_searchField = nullptr;
    QButtonGroup* m_filterButtons = nullptr;
    QWidget* m_emptyPage = nullptr;
    QLabel* m_emptyText = nullptr;
    CardListView* m_listView = nullptr;
    HistoryListModel* m_model = nullptr;
    QPushButton* m_clearButton = nullptr;
    QList<OperationHistoryEntry> m_shown;
};

}  // namespace nuvra

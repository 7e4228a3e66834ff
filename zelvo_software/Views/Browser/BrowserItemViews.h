#pragma once

#include <QListView>
#include <QTreeView>
#include <QWidget>

class QLabel;
class QPushButton;

namespace nuvra {

class OpenVaultController;

// The table: rows in the model's order, no sorting; a drag starts only from the name cell and offers a
// copy only.
class BrowserTableView : public QTreeView {
    Q_OBJECT

public:
    explicit BrowserTableView(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    int m_pressedColumn = -1;
};

// The grid of cards, laid out in batches so that a long list does not hold the event loop.
class BrowserGridView : public QListView {
    Q_OBJECT

public:
    explicit BrowserGridView(QWidget* parent = nullptr);
    // Shares the width among as many cards as fit (see adaptiveGridColumns).
    void fitColumns();
    // The width the cells are laid out in.
    int layoutWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// What the content area shows when the list is empty: a folder without items, or a search without hits.
class BrowserEmptyState : public QWidget {
    Q_OBJECT

public:
    explicit BrowserEmptyState(OpenVaultController& openVault, QWidget* parent = nullptr);
    void refresh();

private:
    OpenVaultController& m_openVault;
    QLabel* m_symbol = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_line = nullptr;
    QPushButton* m_clear = nullptr;
};

}  // namespace nuvra

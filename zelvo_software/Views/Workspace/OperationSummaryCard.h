#pragma once

// The card of the last finished operation (kind tile, title, message, figures, close), and the status
// bar under it. The main window places both at the bottom of the workspace: the card while the engine
// holds a summary (its `dismissed()` clears it), the bar always.

#include <QWidget>

#include "Models/OperationSummary.h"

class QLabel;
class QProgressBar;

namespace nuvra {

class ArchiveEngine;

class OperationSummaryCard : public QWidget {
    Q_OBJECT
public:
    // Without a close button when `dismissible` is false.
    OperationSummaryCard(const OperationSummary& summary, bool dismissible, QWidget* parent = nullptr);
signals:
    void dismissed();
};

class CompactInfoBar : public QWidget {
    Q_OBJECT
public:
    explicit CompactInfoBar(ArchiveEngine& engine, QWidget* parent = nullptr);

private:
    void refresh();
    ArchiveEngine& m_engine;
    QLabel* m_symbol;
    QLabel* m_status;
    QLabel* m_warning;
    QLabel* m_size;
    QWidget* m_progressBlock;
    QLabel* m_detail;
    QProgressBar* m_bar;
};

}  // namespace nuvra

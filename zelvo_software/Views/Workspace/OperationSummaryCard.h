#pragma once

// The card of the last finished operation (kind tile, title, message, figures, close), and the status
// bar under it. The main window places both at the bottom of the workspace: the card while the engine
// holds a summary (its `dismissed()` clears it), the bar always.

#include <QWidget>

#include "Models/OperationSummary.h"

class QLabel;
class QProgressBar;

namespace nuvra {

class CreationController;
class ElidedLabel;
class OpenVaultController;
class OperationController;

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
    CompactInfoBar(OperationController& operations, OpenVaultController& openVault, CreationController& creation,
                   QWidget* parent = nullptr);

private:
    void refresh();
    OperationController& m_operations;
    OpenVaultController& m_openVault;
    CreationController& m_creation;
    QLabel* m_symbol;
    ElidedLabel* m_status;
    QLabel* m_warning;
    QLabel* m_size;
    QWidget* m_progressBlock;
    ElidedLabel* m_detail;
    QProgressBar* m_bar;
};

}  // namespace nuvra

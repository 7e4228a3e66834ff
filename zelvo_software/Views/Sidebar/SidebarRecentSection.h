#pragma once

#include <QList>
#include <QWidget>

#include "Models/RecentVault.h"

class QPushButton;
class QVBoxLayout;

namespace nuvra {

class HistoryController;
class SidebarRowButton;

// The "Son Açılanlar" section: one row per remembered vault (click: open it; menu: forget it, show it
// in the file manager), then "Tümünü Temizle".
class SidebarRecentSection : public QWidget {
    Q_OBJECT
public:
    explicit SidebarRecentSection(HistoryController& history, QWidget* parent = nullptr);
    // Rebuilds the rows when the list changed; the relative dates are written anew each time.
    void refresh();

private:
    HistoryController& m_history;
    QVBoxLayout* m_rows;
    QList<RecentVault> m_shown;
    QList<SidebarRowButton*> m_rowButtons;
};

// The "Geçmiş" row: the history's title and counts; pressing it asks for the history centre.
class SidebarHistorySection : public QWidget {
    Q_OBJECT
public:
    explicit SidebarHistorySection(HistoryController& history, QWidget* parent = nullptr);
    void refresh();

signals:
    void historyCenterRequested();

private:
    HistoryController& m_history;
    SidebarRowButton* m_row;
};

}  // namespace nuvra

#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include "Views/Sidebar/RecoveryJobRetry.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace nuvra {

class CreationController;
class DesktopFolderController;
class RecoveryController;
class SessionController;
class SidebarRowButton;

// The "Kurtarma Merkezi" section: the queue's summary row (asks for the recovery centre) and, while
// jobs wait, "İlk işi çalıştır" for the first of them.
class SidebarRecoverySection : public QWidget {
    Q_OBJECT
public:
    SidebarRecoverySection(RecoveryController& recovery, RecoveryJobRetry retry, QWidget* parent = nullptr);
    void refresh();
    void setRecoveryJobRetry(RecoveryJobRetry retry) { m_retry = std::move(retry); }

signals:
    void recoveryCenterRequested();

private:
    RecoveryController& m_recovery;
    RecoveryJobRetry m_retry;
    SidebarRowButton* m_row;
    QPushButton* m_runFirst;
    // The first job as the section last showed it: the button runs that one.
    std::shared_ptr<const RecoveryJob> m_firstJob;
};

// The "Masaüstü" section: the access request, "Masaüstünde dosya yok", or the first Desktop items
// (click a name: open it; plus: stage it), then "Yenile" or "Erişimi Yeniden Dene".
class SidebarDesktopSection : public QWidget {
    Q_OBJECT
public:
    SidebarDesktopSection(DesktopFolderController& desktopFolder, CreationController& creation,
                          SessionController& session, QWidget* parent = nullptr);
    void refresh();

private:
    QWidget* makeRow(const QString& location);

    DesktopFolderController& m_desktopFolder;
    CreationController& m_creation;
    SessionController& m_session;
    QWidget* m_access;
    QLabel* m_message;
    QLabel* m_empty;
    QVBoxLayout* m_rows;
    QList<QWidget*> m_rowWidgets;
    QStringList m_shownRows;
    QPushButton* m_action;
};

}  // namespace nuvra

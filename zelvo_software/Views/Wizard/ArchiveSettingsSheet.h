#pragma once

// The vault-creation wizard: a header, four step chips, the page of the current step and a footer with
// cancel, back, forward and finish. It edits the hand-off's draft through a WizardSession and ends
// with `cancelled()` or `finished(mode)`; the hand-off closes it. The main window does not place it:
// VaultCreationHandoff presents it window-modal over the main window.

#include <QCoroTask>
#include <QDialog>

#include "Views/Wizard/WizardTypes.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace nuvra {

class WizardSession;
class WizardSecurityPage;
class WizardStepChip;

class ArchiveSettingsSheet : public QDialog {
    Q_OBJECT
public:
    ArchiveSettingsSheet(WizardSession& session, QWidget* parent = nullptr);
    WizardSession& session() { return m_session; }

signals:
    void cancelled();
    void finished(nuvra::PackagingMode mode);

protected:
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    // Puts the keyboard in the step's first field; on the review page, which has none, on its finish
    // button while finishing is allowed.
    void focusCurrentStep();
    QCoro::Task<> confirmCopy();
    void finish();

    WizardSession& m_session;
    QList<WizardStepChip*> m_chips;
    QStackedWidget* m_pages;
    WizardSecurityPage* m_securityPage;
    QList<QWidget*> m_firstFields;  // by step; none on the review page
    QPushButton* m_back;
    QPushButton* m_next;
    QPushButton* m_finish;
};

}  // namespace nuvra

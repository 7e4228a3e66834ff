/*
 * Declares the pages as separate widgets that share one WizardSession and have no link to each
 * other, so what one page changes reaches another through the session. Each holds the session by
 * reference, and it must therefore outlive them. The widget members are raw pointers, kept so that
 * refresh() can reach them. Forward declarations are enough here because those types appear only
 * as pointers and references.
 */
#pragma once

// The wizard's four pages. Each reads the session on every change and writes through it.

#include <QCoroTask>
#include <QWidget>

class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace nuvra {

class ElidedLabel;
class SecurePasswordField;
class SymbolLabel;
class WizardNoticeBox;
class WizardSegmentedControl;
class WizardSession;

class WizardSecurityPage : public QWidget {
    Q_OBJECT
public:
    WizardSecurityPage(WizardSession& session, QWidget* parent = nullptr);
    SecurePasswordField* passwordField() const { return m_password; }
signals:
    void copyRequested();

private:
    void refresh();
    // A member coroutine: whatever runs in it after a wait uses `this`, so the page must still
    // exist at that point.
    QCoro::Task<> chooseKeyfile();
    WizardSession& m_session;
    QWidget* m_modeSection;
    WizardSegmentedControl* m_mode;
    QLabel* m_modeExplanation;
    WizardNoticeBox* m_batchNotice;
    SecurePasswordField* m_password;
    QToolButton* m_reveal;
    QToolButton* m_copy;
    QProgressBar* m_strengthBar;
    SymbolLabel* m_strengthSymbol;
    QLabel* m_strengthLabel;
    QLabel* m_copiedLabel;
    SymbolLabel* m_keyfileSymbol;
    ElidedLabel* m_keyfileLabel;
    QPushButton* m_removeKeyfile;
    WizardNoticeBox* m_hiddenNotice;
    QLabel* m_copyFootnote;
};

class WizardAdvancedPage : public QWidget {
    Q_OBJECT
public:
    WizardAdvancedPage(WizardSession& session, QWidget* parent = nullptr);
    QWidget* firstField() const;

private:
    void refresh();
    void refreshHiddenRows(const QStringList& paths);
    WizardSession& m_session;
    QLineEdit* m_hint;
    SecurePasswordField* m_hiddenPassword;
    QLabel* m_hiddenBatchCaption;  // why the field takes nothing in batch mode
    QWidget* m_hiddenBox;
    QVBoxLayout* m_hiddenRows;
    QLabel* m_hiddenEmpty;
    QCheckBox* m_touchID;
    QCheckBox* m_expiry;
    QWidget* m_expiryRow;
    QDateTimeEdit* m_expiryDate;
    WizardNoticeBox* m_notice;
};

class WizardPackagingPage : public QWidget {
    Q_OBJECT
public:
    WizardPackagingPage(WizardSession& session, QWidget* parent = nullptr);
    QWidget* firstField() const;

private:
    void refresh();
    WizardSession& m_session;
    // Its segments follow the order of allCases(), as do those of m_compression; an index is
    // turned back into a case by that order.
    WizardSegmentedControl* m_preset;
    QLabel* m_presetDetail;
    WizardSegmentedControl* m_compression;
    QLabel* m_compressionDetail;
    QLabel* m_metadataMode;
    SymbolLabel* m_auditSymbol;
    QLabel* m_auditState;
    QLabel* m_metadataDetail;
    // Visible only while there is no carrier; the three members below are visible only while there
    // is one.
    QPushButton* m_chooseCarrier;
    SymbolLabel* m_carrierSymbol;
    ElidedLabel* m_carrierLabel;
    QToolButton* m_removeCarrier;
};

class WizardReviewPage : public QWidget {
    Q_OBJECT
public:
    WizardReviewPage(WizardSession& session, QWidget* parent = nullptr);

private:
    void refresh();
    WizardSession& m_session;
    // This and m_overviewLines are layouts inside cards, emptied and filled again on each change
    // of the session.
    QVBoxLayout* m_rows;
    QVBoxLayout* m_overviewLines;
    WizardNoticeBox* m_unwrittenHidden;  // the hidden items left out for want of a hidden password
    WizardNoticeBox* m_notice;
};

}  // namespace nuvra

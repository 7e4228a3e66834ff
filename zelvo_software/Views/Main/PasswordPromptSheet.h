#pragma once

#include <QDialog>
#include <QString>

#include "Views/Main/PasswordPromptState.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace nuvra {

class ElidedLabel;

class SecurePasswordField;
class SymbolLabel;

// The main window's one password prompt (unlock, and the second vault of a comparison). It never
// closes itself: its three requests go to the caller, which closes it. Escape asks to cancel; Return
// confirms only while `canUnlock` holds. The password is the sheet's own field.
class PasswordPromptSheet : public QDialog {
    Q_OBJECT
public:
    explicit PasswordPromptSheet(QWidget* parent = nullptr);

    void setContent(const PasswordPromptContent& content);
    const PasswordPromptContent& content() const { return m_content; }
    SecurePasswordField* passwordField() const { return m_password; }
    bool canUnlock() const;
    // Flips the password between hidden and clear.
    void toggleShowPassword();

    // Closes the sheet for its caller, wiping the typed password.
    void dismiss();

signals:
    void unlockRequested();
    void cancelRequested();
    void selectKeyfileRequested();

public slots:
    void reject() override;  // Escape: a cancel request, not a close

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void submit();
    void refresh();
    // The line under the title at the label's width: a hint cut to its lines from its start.
    void fitLine();

    PasswordPromptContent m_content;
    QLabel* m_title;
    SymbolLabel* m_lineSymbol;
    QLabel* m_line;
    QString m_lineText;
    bool m_lineIsHint = false;
    SecurePasswordField* m_password;
    QToolButton* m_eye;
    QWidget* m_keyfileRow;
    ElidedLabel* m_keyfileName;
    QPushButton* m_unlock;
};

}  // namespace nuvra

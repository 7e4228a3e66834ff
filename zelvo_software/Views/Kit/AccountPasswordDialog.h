#pragma once

#include <QDialog>
#include <functional>

#include "Platform/DeviceOwnerAuthenticator.h"

class QLabel;
class QPushButton;

namespace nuvra {

class SecurePasswordField;

// The application's own prompt for the account password, where no polkit agent can ask for it. Each typed
// password goes to the check as SecureBytes and leaves the field at once; a wrong one lets the user try
// again, and too many make them wait.
class AccountPasswordDialog : public QDialog {
    Q_OBJECT
public:
    AccountPasswordDialog(DeviceOwnerAuthenticator::AccountPasswordVerifier verify, QWidget* parent = nullptr);
    ~AccountPasswordDialog() override;

    // The prompt the authenticator shows: a window-modal dialog over what `parent` gives at the time.
    static DeviceOwnerAuthenticator::AccountPasswordPrompt prompt(std::function<QWidget*()> parent);

private:
    void submit();
    void showAnswer(const AccountPasswordAnswer& answer);

    DeviceOwnerAuthenticator::AccountPasswordVerifier m_verify;
    SecurePasswordField* m_field = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_confirm = nullptr;
    bool m_checking = false;
};

}  // namespace nuvra

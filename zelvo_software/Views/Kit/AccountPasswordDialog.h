#pragma once

#include <QDialog>
#include <chrono>
#include <functional>

#include "Platform/DeviceOwnerAuthenticator.h"

class QLabel;
class QPushButton;
class QTimer;

namespace nuvra {

class SecurePasswordField;

// The application's own prompt for the account password, where no polkit agent can ask for it. It says
// which vault asks and why, and whose password it wants. Each typed password goes to the check as
// SecureBytes and leaves the field at once; a wrong one lets the user try again, and too many make them
// wait: the prompt counts the wait down and opens again by itself.
class AccountPasswordDialog : public QDialog {
    Q_OBJECT
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // `clock` is the steady clock unless a test gives its own.
    AccountPasswordDialog(DeviceOwnerAuthenticator::AccountPasswordVerifier verify,
                          const DeviceOwnerRequest& request = {}, QWidget* parent = nullptr, Clock clock = {});
    ~AccountPasswordDialog() override;

    // The prompt the authenticator shows: a window-modal dialog over what `parent` gives at the time.
    static DeviceOwnerAuthenticator::AccountPasswordPrompt prompt(std::function<QWidget*()> parent);

private:
    void submit();
    void showAnswer(const AccountPasswordAnswer& answer);
    void setInputEnabled(bool enabled);
    void showMessage(const QString& text);
    void startWaiting(std::chrono::seconds wait);
    void tickWaiting();

    DeviceOwnerAuthenticator::AccountPasswordVerifier m_verify;
    Clock m_clock;
    SecurePasswordField* m_field = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_confirm = nullptr;
    QTimer* m_waitTicker = nullptr;
    std::chrono::steady_clock::time_point m_waitEnds{};
    bool m_checking = false;
};

}  // namespace nuvra

#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

#include "Core/SecureBytes.h"
#include "Platform/AccountPasswordCheck.h"
#include "Platform/DeviceOwnerAnswer.h"
#include "Platform/DeviceOwnerRequest.h"

namespace nuvra {

class SerialExecutor;

// Asks the system whether the person at the keyboard is the account's owner, through polkit's
// CheckAuthorization for our own action (com.zelvosoftware.nuvra.confirm-owner: the user's own
// password, asked every time, never kept). The desktop's authentication agent shows the prompt (and offers
// the fingerprint where fprintd is set up). Where no agent is registered, or polkit cannot be reached, the
// application's own prompt asks for the account password, checked through PAM. The answer is yes, no (a
// refusal, a timeout or an error) or cancelled (the person dismissed the prompt).
class DeviceOwnerAuthenticator : public QObject {
    Q_OBJECT

public:
    static constexpr const char* actionId = "com.zelvosoftware.nuvra.confirm-owner";
    // Long enough for a person to type a password; the agent's prompt is withdrawn after it.
    static constexpr std::chrono::milliseconds defaultTimeout{std::chrono::minutes(2)};

    // Talks to polkit on the system bus.
    explicit DeviceOwnerAuthenticator(QObject* parent = nullptr);
    // Talks to polkit on the bus at `busAddress` (a private bus in tests).
    DeviceOwnerAuthenticator(const QString& busAddress, std::chrono::milliseconds timeout, QObject* parent = nullptr);
    ~DeviceOwnerAuthenticator() override;

    // Checks one typed password; answers later, on this object's thread.
    using AccountPasswordVerifier = std::function<void(SecureBytes, std::function<void(AccountPasswordAnswer)>)>;
    // Shows the account-password prompt, saying why it asks: hands each typed password to `verify` and
    // calls `done` once, with true after an accepted password and false when the user gave up.
    using AccountPasswordPrompt = std::function<void(const DeviceOwnerRequest& request, AccountPasswordVerifier verify,
                                                     std::function<void(bool)> done)>;
    // The blocking check behind the prompt; PAM unless a test puts its own here.
    using AccountPasswordChecker = std::function<AccountPasswordAnswer(const SecureBytes&)>;

    // Without a prompt, a session without an agent answers no.
    void setAccountPasswordPrompt(AccountPasswordPrompt prompt) { m_prompt = std::move(prompt); }
    void setAccountPasswordChecker(AccountPasswordChecker checker) { m_checker = std::move(checker); }

    DeviceOwnerAuthenticator(const DeviceOwnerAuthenticator&) = delete;
    DeviceOwnerAuthenticator& operator=(const DeviceOwnerAuthenticator&) = delete;

    // Starts one request of its own and returns at once. `reply` is called exactly once, later, on this
    // object's thread from the event loop (never inside this call), with confirmed only when polkit
    // authorised the action; unless this object is destroyed first, which answers nothing. Our own prompt
    // says what `request` asks for.
    void evaluate(const DeviceOwnerRequest& request, std::function<void(DeviceOwnerAnswer)> reply);
    void evaluate(std::function<void(DeviceOwnerAnswer)> reply) { evaluate(DeviceOwnerRequest{}, std::move(reply)); }
    // The same, answered yes (confirmed) or no (anything else).
    void evaluate(std::function<void(bool)> reply);

private:
    void withdraw(const QString& cancellationId);
    void askForAccountPassword(const DeviceOwnerRequest& request, std::function<void(DeviceOwnerAnswer)> reply);
    void verifyAccountPassword(SecureBytes password, std::function<void(AccountPasswordAnswer)> answer);

    QDBusConnection m_connection;
    QString m_privateConnectionName;  // empty on the system bus
    std::chrono::milliseconds m_timeout;
    QStringList m_pending;  // cancellation ids of the requests still waiting on polkit
    AccountPasswordPrompt m_prompt;
    AccountPasswordChecker m_checker;
    std::shared_ptr<AccountPasswordCheck> m_accountCheck;  // keeps its attempt count across prompts
    std::unique_ptr<SerialExecutor> m_checkExecutor;       // PAM blocks: never on the GUI thread
};

}  // namespace nuvra

#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>

namespace nuvra {

// Asks the system whether the person at the keyboard is the account's owner, through polkit's
// CheckAuthorization for our own action (com.zelvosoftware.nuvra.confirm-owner: the user's own
// password, asked every time, never kept). The desktop's authentication agent shows the prompt. The
// answer is only yes or no: polkit or its agent missing, a refusal, a dismissed prompt, a timeout or
// an error all answer no.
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

    DeviceOwnerAuthenticator(const DeviceOwnerAuthenticator&) = delete;
    DeviceOwnerAuthenticator& operator=(const DeviceOwnerAuthenticator&) = delete;

    // Starts one request of its own and returns at once. `reply` is called exactly once, later, on this
    // object's thread from the event loop (never inside this call), with true only when polkit
    // authorised the action; unless this object is destroyed first, which answers nothing.
    void evaluate(std::function<void(bool)> reply);

private:
    void withdraw(const QString& cancellationId);

    QDBusConnection m_connection;
    QString m_privateConnectionName;  // empty on the system bus
    std::chrono::milliseconds m_timeout;
    QStringList m_pending;  // cancellation ids of the requests still waiting on polkit
};

}  // namespace nuvra

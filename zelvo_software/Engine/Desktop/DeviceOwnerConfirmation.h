#pragma once

#include <QCoroTask>
#include <functional>
#include <memory>

#include "Platform/DeviceOwnerAnswer.h"
#include "Platform/DeviceOwnerRequest.h"

namespace nuvra {

class DeviceOwnerAuthenticator;

// Asks the system to confirm the device's owner (the account password through PAM), or the check put in
// its place by the application's own prompt or a test. On the GUI thread.
class DeviceOwnerConfirmation {
public:
    using Check = std::function<void(const DeviceOwnerRequest&, std::function<void(DeviceOwnerAnswer)>)>;
    using YesNoCheck = std::function<void(std::function<void(bool)>)>;

    DeviceOwnerConfirmation();
    ~DeviceOwnerConfirmation();

    // Answers in place of the system's; empty restores the system's. A check that answers yes or no
    // never reports a cancel.
    void setCheck(Check check) { m_check = std::move(check); }
    void setCheck(YesNoCheck check);

    // Asks for `request` (which vault, and why); `reply` runs exactly once, later, on this thread, and is
    // told refused whenever the check cannot be made, cancelled when the person dismissed the prompt.
    void evaluate(const DeviceOwnerRequest& request, std::function<void(DeviceOwnerAnswer)> reply);
    // The same, answered yes or no.
    void evaluate(const DeviceOwnerRequest& request, std::function<void(bool)> reply);
    QCoro::Task<DeviceOwnerAnswer> confirm(DeviceOwnerRequest request);

private:
    Check m_check;
    // Made on first use: it connects to the system bus.
    std::unique_ptr<DeviceOwnerAuthenticator> m_authenticator;
};

}  // namespace nuvra

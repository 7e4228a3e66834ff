/*
 * Asks for the device owner's confirmation, either through an injected yes/no check or through the
 * platform authenticator. The overload replying with a DeviceOwnerAnswer picks the source; the
 * bool overload and the coroutine both go through it, so an injected check governs all three.
 * Password configurations are passed straight on to their validator.
 */
#include <QFuture>
#include <QPromise>

#include "Engine/ArchiveEngine.h"
#include "Engine/Creation/PasswordConfiguration.h"
#include "Platform/DeviceOwnerAuthenticator.h"

namespace nuvra {

void ArchiveEngine::validatePasswordConfiguration(const SecureBytes& password, const SecureBytes& hiddenPassword,
                                                  const std::optional<QString>& keyfilePath) {
    PasswordConfiguration::validate(password, hiddenPassword, keyfilePath);
}

void ArchiveEngine::setDeviceOwnerCheck(YesNoDeviceOwnerCheck check) {
    // An empty check removes the override. Wrapped in the lambda below it would make
    // m_deviceOwnerCheck look set, and the first request would call an empty function.
    if (!check) {
        m_deviceOwnerCheck = nullptr;
        return;
    }
    m_deviceOwnerCheck = [check = std::move(check)](const DeviceOwnerRequest&,
                                                    std::function<void(DeviceOwnerAnswer)> reply) {
        check([reply = std::move(reply)](bool confirmed) {
            reply(confirmed ? DeviceOwnerAnswer::confirmed : DeviceOwnerAnswer::refused);
        });
    };
}

void ArchiveEngine::evaluateDeviceOwnerAuthentication(const DeviceOwnerRequest& request,
                                                      std::function<void(DeviceOwnerAnswer)> reply) {
    if (m_deviceOwnerCheck) {
        m_deviceOwnerCheck(request, std::move(reply));
        return;
    }
    if (!m_deviceOwnerAuthenticator) m_deviceOwnerAuthenticator = std::make_unique<DeviceOwnerAuthenticator>();
    m_deviceOwnerAuthenticator->evaluate(request, std::move(reply));
}

void ArchiveEngine::evaluateDeviceOwnerAuthentication(const DeviceOwnerRequest& request,
                                                      std::function<void(bool)> reply) {
    evaluateDeviceOwnerAuthentication(request, [reply = std::move(reply)](DeviceOwnerAnswer answer) {
        // Any answer other than confirmed reads as false.
        reply(answer == DeviceOwnerAnswer::confirmed);
    });
}

QCoro::Task<DeviceOwnerAnswer> ArchiveEngine::authenticateWithBiometrics(DeviceOwnerRequest request) {
    // Shared because std::function needs a copyable callable and QPromise can only be moved. The
    // future is taken and the promise started before the request, so a reply that arrives at once
    // is kept.
    auto promise = std::make_shared<QPromise<DeviceOwnerAnswer>>();
    QFuture<DeviceOwnerAnswer> answer = promise->future();
    promise->start();
    evaluateDeviceOwnerAuthentication(request, [promise](DeviceOwnerAnswer result) {
        promise->addResult(result);
        promise->finish();
    });
    co_return co_await answer;
}

}  // namespace nuvra

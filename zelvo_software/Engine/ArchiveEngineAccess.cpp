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
    if (!check) {
        m_deviceOwnerCheck = nullptr;
        return;
    }
    m_deviceOwnerCheck = [check = std::move(check)](std::function<void(DeviceOwnerAnswer)> reply) {
        check([reply = std::move(reply)](bool confirmed) {
            reply(confirmed ? DeviceOwnerAnswer::confirmed : DeviceOwnerAnswer::refused);
        });
    };
}

void ArchiveEngine::evaluateDeviceOwnerAuthentication(std::function<void(DeviceOwnerAnswer)> reply) {
    if (m_deviceOwnerCheck) {
        m_deviceOwnerCheck(std::move(reply));
        return;
    }
    if (!m_deviceOwnerAuthenticator) m_deviceOwnerAuthenticator = std::make_unique<DeviceOwnerAuthenticator>();
    m_deviceOwnerAuthenticator->evaluate(std::move(reply));
}

void ArchiveEngine::evaluateDeviceOwnerAuthentication(std::function<void(bool)> reply) {
    evaluateDeviceOwnerAuthentication(
        [reply = std::move(reply)](DeviceOwnerAnswer answer) { reply(answer == DeviceOwnerAnswer::confirmed); });
}

QCoro::Task<DeviceOwnerAnswer> ArchiveEngine::authenticateWithBiometrics() {
    auto promise = std::make_shared<QPromise<DeviceOwnerAnswer>>();
    QFuture<DeviceOwnerAnswer> answer = promise->future();
    promise->start();
    evaluateDeviceOwnerAuthentication([promise](DeviceOwnerAnswer result) {
        promise->addResult(result);
        promise->finish();
    });
    co_return co_await answer;
}

}  // namespace nuvra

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

void ArchiveEngine::evaluateDeviceOwnerAuthentication(std::function<void(bool)> reply) {
    if (m_deviceOwnerCheck) {
        m_deviceOwnerCheck(std::move(reply));
        return;
    }
    if (!m_deviceOwnerAuthenticator) m_deviceOwnerAuthenticator = std::make_unique<DeviceOwnerAuthenticator>();
    m_deviceOwnerAuthenticator->evaluate(std::move(reply));
}

QCoro::Task<bool> ArchiveEngine::authenticateWithBiometrics() {
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> answer = promise->future();
    promise->start();
    evaluateDeviceOwnerAuthentication([promise](bool confirmed) {
        promise->addResult(confirmed);
        promise->finish();
    });
    co_return co_await answer;
}

}  // namespace nuvra

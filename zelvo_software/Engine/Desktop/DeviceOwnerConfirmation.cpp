/*
 * Routes each confirmation either to a check set in place of the system's or to an authenticator
 * made on first need. The yes-or-no forms and the coroutine are adapters around the one evaluate
 * that takes a three-way answer.
 */
#include "Engine/Desktop/DeviceOwnerConfirmation.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include "Platform/DeviceOwnerAuthenticator.h"

namespace nuvra {

DeviceOwnerConfirmation::DeviceOwnerConfirmation() = default;
// Defined here, where DeviceOwnerAuthenticator is a complete type, as the unique_ptr needs to
// delete it.
DeviceOwnerConfirmation::~DeviceOwnerConfirmation() = default;

void DeviceOwnerConfirmation::setCheck(YesNoCheck check) {
    // Wrapping an empty function would leave m_check set, and calling it would throw instead of
    // falling back to the system.
    if (!check) {
        m_check = nullptr;
        return;
    }
    m_check = [check = std::move(check)](const DeviceOwnerRequest&, std::function<void(DeviceOwnerAnswer)> reply) {
        check([reply = std::move(reply)](bool confirmed) {
            reply(confirmed ? DeviceOwnerAnswer::confirmed : DeviceOwnerAnswer::refused);
        });
    };
}

void DeviceOwnerConfirmation::evaluate(const DeviceOwnerRequest& request,
                                       std::function<void(DeviceOwnerAnswer)> reply) {
    if (m_check) {
        m_check(request, std::move(reply));
        return;
    }
    if (!m_authenticator) m_authenticator = std::make_unique<DeviceOwnerAuthenticator>();
    m_authenticator->evaluate(request, std::move(reply));
}

void DeviceOwnerConfirmation::evaluate(const DeviceOwnerRequest& request, std::function<void(bool)> reply) {
    // Cancelled and refused both become false.
    evaluate(request,
             [reply = std::move(reply)](DeviceOwnerAnswer answer) { reply(answer == DeviceOwnerAnswer::confirmed); });
}

QCoro::Task<DeviceOwnerAnswer> DeviceOwnerConfirmation::confirm(DeviceOwnerRequest request) {
    // Shared because std::function needs a copyable callable and QPromise can only be moved. The
    // future keeps the result, so a reply that comes before the wait is not lost.
    auto promise = std::make_shared<QPromise<DeviceOwnerAnswer>>();
    QFuture<DeviceOwnerAnswer> answer = promise->future();
    promise->start();
    evaluate(request, [promise](DeviceOwnerAnswer result) {
        promise->addResult(result);
        promise->finish();
    });
    co_return co_await answer;
}

}  // namespace nuvra

#pragma once

#include <openssl/crypto.h>

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace nuvra {

// Runs `work` on the shared pool at low priority, then `apply(engine, result)` on the GUI thread,
// provided `owner` still exists. The hop goes through the application object, which outlives every
// owner, and the owner pointer is checked on the GUI thread, where the owner is destroyed.
template <typename Owner, typename Work, typename Apply>
void runDetached(Owner* owner, Work work, Apply apply) {
    QPointer<Owner> guard(owner);
    QThreadPool::globalInstance()->start(
        [guard, work = std::move(work), apply = std::move(apply)]() mutable {
            auto result = work();
            // The pool's thread outlives the job: free the random-generator state OpenSSL keeps for it
            // (secure removal draws random bytes), so an idle thread holds no key material.
            OPENSSL_thread_stop();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, apply = std::move(apply), result = std::move(result)]() mutable {
                    if (guard) apply(*guard, result);
                },
                Qt::QueuedConnection);
        },
        QThread::LowPriority);
}

}  // namespace nuvra

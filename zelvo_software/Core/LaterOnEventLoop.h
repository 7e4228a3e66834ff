#pragma once

#include <QFuture>
#include <QObject>
#include <utility>

namespace nuvra {

// Hands a worker's result to `apply` on `context`'s thread, from its event loop. QFuture::then(context, …)
// runs its continuation inside the call when the future had already finished; this always comes later,
// so the caller goes on first whichever thread was faster. Nothing runs once `context` is gone.
template <typename T, typename Apply>
void applyLaterOnEventLoop(QFuture<T> future, QObject* context, Apply apply) {
    future.then(context, [context, apply = std::move(apply)](T result) mutable {
        QMetaObject::invokeMethod(
            context, [apply = std::move(apply), result = std::move(result)]() mutable { apply(std::move(result)); },
            Qt::QueuedConnection);
    });
}

}  // namespace nuvra

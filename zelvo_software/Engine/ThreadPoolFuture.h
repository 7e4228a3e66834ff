#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <exception>
#include <memory>
#include <type_traits>

namespace nuvra {

// Runs `fn` on the application's thread pool and answers its value, or its exception, as a future an
// engine flow can await. `fn` must own everything it reads.
template <typename Fn>
auto runOnThreadPool(Fn fn) -> QFuture<std::invoke_result_t<Fn&>> {
    using T = std::invoke_result_t<Fn&>;
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, fn = std::move(fn)]() mutable {
        try {
            promise->addResult(fn());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

}  // namespace nuvra

#pragma once

#include <QCoreApplication>
#include <coroutine>

namespace nuvra {

// `NextEventLoopTurn next; co_await next;`: the flow goes on from the GUI thread's event loop, never inside the
// await, so whoever began it goes on first, as it would had the work elsewhere taken longer. A future
// that finished already is otherwise awaited inside the call. Like every await, the flow checks its
// guard (a QPointer) after it.
struct NextEventLoopTurn {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> flow) const {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [flow] { flow.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

}  // namespace nuvra

#include <gtest/gtest.h>

#include <QCoroFuture>
#include <QCoroTask>
#include <QPointer>
#include <QPromise>
#include <QTest>
#include <memory>

#include "Engine/NextEventLoopTurn.h"

namespace nuvra {
namespace {

// A flow as the engine writes them: the worker's value, then the next turn, then its guard.
QCoro::Task<> applyOnNextTurn(QPointer<QObject> guard, QFuture<int> future, QList<int>* applied) {
    const int value = co_await future;
    NextEventLoopTurn next;
    co_await next;
    if (guard) applied->append(value);
}

// A future that finished before the flow began still reaches the flow's end only from the event loop;
// one that finishes later reaches it too, and nothing is applied once the flow's object is gone.
TEST(NextEventLoopTurnTest, AlwaysFromTheEventLoopAndNeverAfterTheObject) {
    QObject context;
    QList<int> applied;
    applyOnNextTurn(&context, QtFuture::makeReadyFuture(7), &applied);
    EXPECT_TRUE(applied.isEmpty());  // not inside the call
    QCoreApplication::processEvents();
    EXPECT_EQ(applied, QList<int>{7});

    QPromise<int> pending;
    applyOnNextTurn(&context, pending.future(), &applied);
    pending.start();
    pending.addResult(8);
    pending.finish();
    EXPECT_TRUE(QTest::qWaitFor([&] { return applied.size() == 2; }, 60'000));
    EXPECT_EQ(applied, (QList<int>{7, 8}));

    auto gone = std::make_unique<QObject>();
    applyOnNextTurn(gone.get(), QtFuture::makeReadyFuture(9), &applied);
    gone.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(applied, (QList<int>{7, 8}));
}

}  // namespace
}  // namespace nuvra

#include "Core/LaterOnEventLoop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPromise>

namespace nuvra {
namespace {

// A future that finished before the hand-over was asked for still reaches `apply` only from the event loop;
// one that finishes later reaches it too, and nothing arrives once the context is gone.
TEST(LaterOnEventLoopTest, AlwaysFromTheEventLoopAndNeverAfterTheContext) {
    QObject context;
    QList<int> applied;
    applyLaterOnEventLoop(QtFuture::makeReadyFuture(7), &context, [&](int value) { applied.append(value); });
    EXPECT_TRUE(applied.isEmpty());  // not inside the call
    QCoreApplication::processEvents();
    EXPECT_EQ(applied, QList<int>{7});

    QPromise<int> pending;
    applyLaterOnEventLoop(pending.future(), &context, [&](int value) { applied.append(value); });
    pending.start();
    pending.addResult(8);
    pending.finish();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(applied, (QList<int>{7, 8}));

    auto gone = std::make_unique<QObject>();
    applyLaterOnEventLoop(QtFuture::makeReadyFuture(9), gone.get(), [&](int value) { applied.append(value); });
    gone.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(applied, (QList<int>{7, 8}));
}

}  // namespace
}  // namespace nuvra

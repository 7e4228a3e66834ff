// An alert or a result told while the window is covered by a running operation (a background failure, a
// refused job, a replayed comparison) would come over the cover and hide its cancel: it waits for the cover to
// go, as what is handed over does, also between the jobs of a queue's run, and then comes once. Told under the
// lock (the application was in the background), it waits for the lock and then for an operation's cover that
// came up meanwhile.

#include <QCoreApplication>
#include <QDialog>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "Engine/Health/HealthController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Engine/Session/SessionController.h"
#include "Models/VaultComparisonResult.h"
#include "Views/Centres/VaultComparisonResultView.h"
#include "Views/Main/MainWindowAssemblyFixture.h"
#include "support/HealthControllerTestPeer.h"
#include "support/RecoveryControllerTestPeer.h"

namespace nuvra {
namespace {

using testing::MainWindowAssemblyFixture;

TEST_F(MainWindowAssemblyFixture, WhatIsToldUnderACoverWaitsForEveryCoverToGo) {
    MainWindowAssembly& a = assemble();
    store().setValue(QStringLiteral("hasCompletedOnboarding"), true);
    window->show();
    MainWindow& w = *window;
    auto beginOperation = [this] {
        const TaskHandle task = engine().runner().begin({QStringLiteral("Kasa hazırlanıyor...")}).task;
        return [this, task] {
            engine().runner().end(
                task, OperationEnding::succeeded(QStringLiteral("Kasa hazır."), {OperationSummary::Kind::created}));
        };
    };
    using Steps = std::vector<std::function<void()>>;
    // Each cover is put up and then taken away step by step; only after the last step is nothing left over
    // the window.
    const struct {
        const char* name;
        std::function<Steps()> cover;
    } covers[] = {
        {"a running operation", [&] { return Steps{beginOperation()}; }},
        {"a queue's run between two jobs",
         [&] {
             RecoveryControllerTestPeer::setIsRecoveryQueueRunning(engine().recovery(), true);
             return Steps{
                 [this] { RecoveryControllerTestPeer::setIsRecoveryQueueRunning(engine().recovery(), false); }};
         }},
        {"the lock, and an operation begun under it that outlasts it",
         [&] {
             engine().session().lockByInactivity();
             auto end = std::make_shared<std::function<void()>>();
             return Steps{[end, beginOperation, this] {
                              *end = beginOperation();
                              engine().session().clearInactivityLock();
                          },
                          [end] { (*end)(); }};
         }},
    };
    const struct {
        const char* name;
        std::function<void()> tell;
        std::function<int()> shown;
        std::function<void()> answer;
    } told[] = {
        {"an alert",
         [&] {
             engine().operations().presentAlert(QStringLiteral("Karşılaştırma tamamlanamadı"),
                                                QStringLiteral("Arka planda bir hata."));
         },
         [&] {
             int shown = 0;
             for (QDialog* box : w.findChildren<QDialog*>(QStringLiteral("alertSheet")))
                 if (box->isVisible()) ++shown;
             return shown;
         },
         [&] {
             for (QDialog* box : w.findChildren<QDialog*>(QStringLiteral("alertSheet")))
                 if (box->isVisible()) box->accept();
             EXPECT_FALSE(engine().operations().appAlert().has_value());
         }},
        {"a comparison's result",
         [&] {
             HealthControllerTestPeer::setLatestComparisonResult(
                 engine().health(), VaultComparisonResult({}, {}, QStringLiteral("a.nv"), QStringLiteral("b.nv"),
                                                          Date::fromUnixSeconds(1'700'000'000)));
         },
         [&] { return a.comparisonSheet() && a.comparisonSheet()->isVisible() ? 1 : 0; },
         [&] {
             a.comparisonSheet()->close();
             settle();
             EXPECT_FALSE(engine().health().latestComparisonResult().has_value());
         }},
    };
    for (const auto& cover : covers) {
        for (const auto& thing : told) {
            SCOPED_TRACE(std::string(cover.name) + ", " + thing.name);
            const Steps uncover = cover.cover();
            thing.tell();
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            EXPECT_EQ(thing.shown(), 0) << "it came over the cover";
            for (std::size_t step = 0; step + 1 < uncover.size(); ++step) {
                uncover[step]();
                for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
                EXPECT_EQ(thing.shown(), 0) << "it came over the cover after step " << step;
            }
            uncover.back()();
            ASSERT_TRUE(QTest::qWaitFor([&] { return thing.shown() == 1; }, 10'000));
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            EXPECT_EQ(thing.shown(), 1);
            thing.answer();
            ASSERT_TRUE(QTest::qWaitFor([&] { return thing.shown() == 0; }, 10'000));
        }
    }
}

}  // namespace
}  // namespace nuvra

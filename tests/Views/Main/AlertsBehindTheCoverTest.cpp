// An alert told while the window is covered by a running operation (a background failure, a refused job) would
// come over the cover and hide its cancel: it waits for the cover to go, as what is handed over does, also
// between the jobs of a queue's run, and then comes once.

#include <QCoreApplication>
#include <QDialog>
#include <QTest>
#include <functional>

#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Views/Main/MainWindowFixture.h"
#include "support/RecoveryControllerTestPeer.h"

namespace nuvra {
namespace {

using testing::MainWindowFixture;

TEST_F(MainWindowFixture, AnAlertToldUnderTheCoverWaitsForItToGo) {
    MainWindow& w = makeWindow();
    w.show();
    // Each case covers the window and answers what uncovers it.
    const struct {
        const char* name;
        std::function<std::function<void()>()> cover;
    } cases[] = {
        {"a running operation",
         [&]() -> std::function<void()> {
             const TaskHandle task = engine().runner().begin({QStringLiteral("Kasa hazırlanıyor...")}).task;
             return [this, task] {
                 engine().runner().end(task, OperationEnding::succeeded(QStringLiteral("Kasa hazır."),
                                                                        {OperationSummary::Kind::created}));
             };
         }},
        {"a queue's run between two jobs",
         [&]() -> std::function<void()> {
             RecoveryControllerTestPeer::setIsRecoveryQueueRunning(engine().recovery(), true);
             return [this] { RecoveryControllerTestPeer::setIsRecoveryQueueRunning(engine().recovery(), false); };
         }},
    };
    auto shownAlerts = [&] {
        int shown = 0;
        for (QDialog* box : w.findChildren<QDialog*>(QStringLiteral("alertSheet")))
            if (box->isVisible()) ++shown;
        return shown;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::function<void()> uncover = c.cover();
        engine().operations().presentAlert(QStringLiteral("Doğrulama Başarısız"),
                                           QStringLiteral("Arka planda bir hata."));
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(shownAlerts(), 0) << "the alert came over the cover";

        uncover();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownAlerts() == 1; }, 10'000));
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(shownAlerts(), 1);
        auto* box = w.findChild<QDialog*>(QStringLiteral("alertSheet"));
        ASSERT_NE(box, nullptr);
        box->accept();
        EXPECT_FALSE(engine().operations().appAlert().has_value());
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownAlerts() == 0; }, 10'000));
    }
}

}  // namespace
}  // namespace nuvra

/*
 * Runs eased changes of the window with animations on and off, and checks that the new state is
 * there at once in both cases. Each table entry builds its views on a host widget and hands back
 * the region that fades, a function that makes the change and one that checks it; a single
 * parameterised test drives them in that order. The fade is found by its object name among the
 * region's descendants. A separate test covers ending a running fade early.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cctype>
#include <functional>
#include <memory>

#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Session/SessionController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "FileService/FileService.h"
#include "Views/Browser/EmptyDropZoneView.h"
#include "Views/Browser/FileListView.h"
#include "Views/Kit/Motion.h"
#include "Views/Main/GlobalOverlay.h"
#include "Views/Workspace/ArchiverWorkspaceView.h"
#include "Views/Workspace/OperationSummaryCard.h"
#include "support/EngineWidgetFixture.h"
#include "support/OpenVaultControllerTestPeer.h"
#include "support/OperationControllerTestPeer.h"

namespace nuvra {
namespace {

// One eased change of the window: the region that fades, the change, and what the change must have
// done at once, animated or not.
struct MotionCase {
    const char* name;
    int durationMs;
    // Builds the views on `host`, returns the region that eases, the change and its check.
    std::function<QWidget*(ArchiveEngine&, SettingsStore&, QWidget& host, std::function<void()>& change,
                           std::function<bool()>& changed)>
        build;
};

// Returns null when no fade exists. The search is recursive, which is needed because the animation
// hangs below the picture laid over the region and not below the region itself.
QPropertyAnimation* runningFade(QWidget* region) {
    return region->findChild<QPropertyAnimation*>(QString::fromLatin1(kMotionFadeName));
}

// The builders run inside the test, so the table holds no widgets. Their functions keep pointers
// and references to the views, the host and the engine, and may be called only while those live.
const MotionCase kMotionCases[] = {
    {"a vault opens", 200,
     [](ArchiveEngine& engine, SettingsStore& settings, QWidget& host, auto& change, auto& changed) -> QWidget* {
         auto* workspace = new ArchiverWorkspaceView(WorkspaceControllers::of(engine), engine.recovery(),
                                                     engine.session(), settings, ViewServices{}, &host);
         // Sets the controller's state directly through the test peer, so the transition runs
         // without any vault being opened from disk.
         change = [&engine] { OpenVaultControllerTestPeer::setIsPreviewMode(engine.openVault(), true); };
         changed = [workspace] { return workspace->browser()->isVisible() && !workspace->dropZone()->isVisible(); };
         return workspace;
     }},
    {"the summary card appears", 200,
     [](ArchiveEngine& engine, SettingsStore& settings, QWidget& host, auto& change, auto& changed) -> QWidget* {
         auto* workspace = new ArchiverWorkspaceView(WorkspaceControllers::of(engine), engine.recovery(),
                                                     engine.session(), settings, ViewServices{}, &host);
         change = [&engine] {
             OperationSummary summary;
             summary.id = QUuid::createUuid();
             summary.kind = OperationSummary::Kind::created;
             summary.title = QStringLiteral("Kasa oluşturuldu");
             OperationControllerTestPeer::setLastOperationSummary(engine.operations(), summary);
         };
         // Tests the card pointer first, so a missing card reads as a failed check and not as a
         // crash.
         changed = [workspace] { return workspace->summaryCard() && workspace->summaryCard()->isVisible(); };
         return workspace;
     }},
    {"the inactivity lock falls", 250,
     [](ArchiveEngine& engine, SettingsStore& settings, QWidget& host, auto& change, auto& changed) -> QWidget* {
         auto* overlay = new GlobalOverlay(
             engine.session(), engine.runner(), engine.operations(), [] {}, &settings, &host);
         // The overlay is sized here because this entry returns the host as its region, and the
         // test sets a geometry only for a region other than the host.
         overlay->setGeometry(0, 0, 640, 420);
         change = [&engine, overlay] {
             engine.session().lockByInactivity();
             overlay->refresh();
         };
         changed = [overlay] { return overlay->cover() == CoverKind::lock && overlay->isVisible(); };
         return &host;
     }},
    {"a drag enters the drop zone", 200,
     [](ArchiveEngine& engine, SettingsStore& settings, QWidget& host, auto& change, auto& changed) -> QWidget* {
         auto* zone = new EmptyDropZoneView(engine.history(), engine.session(), &host, &settings);
         change = [zone] { zone->setTargeted(true); };
         changed = [zone] { return zone->isTargeted(); };
         return zone;
     }},
};

class MotionTest : public testsupport::EngineWidgetFixture<::testing::TestWithParam<std::tuple<MotionCase, bool>>> {
protected:
    // The views hold references to the engine and the settings, so they are destroyed before the
    // base class tears down; the reverse order could leave them with dangling references.
    void TearDown() override {
        host.reset();
        EngineWidgetFixture::TearDown();
    }

    std::unique_ptr<QWidget> host;
};

TEST_P(MotionTest, ChangesAtOnceAndEasesOnlyWhenAnimationsAreOn) {
    const auto& [motion, animated] = GetParam();
    SCOPED_TRACE(motion.name);
    // Stored before any view is built, so the setting already holds whenever a view reads it.
    store->setValue(QStringLiteral("showAnimations"), animated);
    host = std::make_unique<QWidget>();
    host->resize(640, 420);
    std::function<void()> change;
    std::function<bool()> changed;
    QWidget* region = motion.build(*engine, *store, *host, change, changed);
    if (region != host.get()) region->setGeometry(0, 0, 640, 420);
    host->show();
    settle();
    // Building and first showing the views must start no fade, otherwise the one found after the
    // change could not be credited to it.
    ASSERT_EQ(runningFade(region), nullptr);

    change();
    settle();
    // The new state holds at once either way: a fade only lays the old picture over it.
    EXPECT_TRUE(changed());
    QPropertyAnimation* fade = runningFade(region);
    if (!animated) {
        EXPECT_EQ(fade, nullptr);
        return;
    }
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->duration(), motion.durationMs);
    EXPECT_EQ(fade->easingCurve().type(), QEasingCurve::InOutQuad);
    // The fade must still be running after settle(), which therefore only lets pending work
    // through; settleMotion() is what finishes fades.
    EXPECT_EQ(fade->state(), QAbstractAnimation::Running);
    EXPECT_EQ(fade->startValue().toDouble(), 1.0);
    EXPECT_EQ(fade->endValue().toDouble(), 0.0);
    // The picture lets clicks through to the new controls, and goes when the fade ends.
    auto* picture = qobject_cast<QWidget*>(fade->parent());
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The picture is a child of the region, so its geometry is in the region's own coordinates and
    // has to equal the full rect.
    EXPECT_EQ(picture->geometry(), region->rect());
    // A QPointer turns null when its object is deleted, which a raw pointer could not show. The 60
    // seconds are only an upper limit; the wait ends as soon as the picture is gone.
    QPointer<QWidget> watched(picture);
    EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, 60'000));
}

TEST(MotionSettle, FinishesEveryRunningFadeAtOnce) {
    QWidget region;
    region.resize(200, 100);
    region.show();
    QApplication::processEvents();
    { const CrossFade fade(&region, MotionKind::lockCover, true); }
    // The CrossFade object has already left its scope here, so the fade has to go on without it.
    ASSERT_NE(runningFade(&region), nullptr);
    settleMotion(region);
    QApplication::processEvents();
    // processEvents() does not by itself carry out a deleteLater() requested at this level, so
    // deferred deletions are delivered explicitly before looking for the fade again.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(runningFade(&region), nullptr);
}

// Combines the four cases with both settings into eight tests.
INSTANTIATE_TEST_SUITE_P(Transitions, MotionTest,
                         ::testing::Combine(::testing::ValuesIn(kMotionCases), ::testing::Bool()),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so "a
                             // vault opens" becomes "a_vault_opens_animated" or
                             // "a_vault_opens_instant". Names in the table must stay distinct
                             // after this replacement, as duplicate test names are rejected.
                             std::string name = std::get<0>(info.param).name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name + (std::get<1>(info.param) ? "_animated" : "_instant");
                         });

}  // namespace
}  // namespace nuvra

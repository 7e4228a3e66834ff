// The staged card of a running health check, in either interface language: the card is chosen by the
// running operation, and the check's stages move it.

#include <QLabel>
#include <memory>

#include "Core/Localization.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Views/Main/GlobalOverlay.h"
#include "Views/Main/HealthProgressCard.h"
#include "Views/Main/HealthStageRow.h"
#include "Views/Main/MainWindowFixture.h"
#include "support/EnglishStringTable.h"

namespace nuvra {
namespace {

using testing::MainWindowFixture;

// Runs the health check's progress card inside a real main window, once per interface language.
// The bool parameter decides whether an English string table exists for the length of a test;
// without one, the texts stay as written in the source. One test opens a vault, starts a real
// check and samples the overlay at each progress change. The other begins a health check operation
// by hand and measures the stage rows in a short window.
class HealthCheckCardTest : public MainWindowFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // Created before the base set-up, so the table is already in place when a test builds its
        // window and the card's labels.
        if (GetParam()) m_english = std::make_unique<EnglishStringTable>();
        MainWindowFixture::SetUp();
    }
    void TearDown() override {
        // The reverse of the set-up order: the table outlives the base fixture's teardown.
        MainWindowFixture::TearDown();
        m_english.reset();
    }

private:
    std::unique_ptr<EnglishStringTable> m_english;
};

TEST_P(HealthCheckCardTest, TheStagedCardShowsTheCheckMovingThroughItsStages) {
    MainWindow& w = makeWindow();
    w.show();
    QCoro::Task<> opening =
        engine().openVault().open({makeVault(), testing::secret(QStringLiteral("ana şifre")), std::nullopt});
    // Both conditions matter: the task must have finished and the opening operation must have
    // ended, or its progress could be mistaken for the check's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return opening.isReady() && !engine().operations().isProcessing(); }, 60'000));
    ASSERT_TRUE(engine().openVault().isPreviewMode());
    settle(engine());

    auto* card = w.overlay()->findChild<HealthProgressCard*>();
    ASSERT_NE(card, nullptr);
    // The stages read in the interface's language.
    for (const HealthProgressStage& stage : healthProgressStages()) {
        bool shown = false;
        for (const QLabel* label : card->findChildren<QLabel*>())
            shown = shown || label->text() == localized(stage.title);
        EXPECT_TRUE(shown) << stage.title;
    }
    const QString firstTitle = localized(healthProgressStages().first().title);
    // Compares two booleans: in Turkish the localized title equals its source text, in English it
    // must differ. Without this, the loop above would also pass in the English run if no
    // translation took effect.
    EXPECT_EQ(firstTitle == QString::fromUtf8(healthProgressStages().first().title), !GetParam());

    // What the cover showed at each step of the check's progress.
    struct Seen {
        bool healthCard;
        double progress;
        HealthProgressStageState firstStage;
        QString percent;
    };
    QList<Seen> seen;
    const auto look = [&] {
        // A change signalled once the operation is over is not sampled, as the card need not be
        // showing then.
        if (!engine().operations().isProcessing()) return;
        // Brings the overlay up to date with the new value before it is read.
        w.refreshNow();
        // A missing progress value is recorded as -1, which would fail the check for more than 0.9
        // if it came last.
        seen.append({w.overlay()->showsHealthCard(), engine().operations().progressValue().value_or(-1),
                     card->rowState(0), card->percentText()});
    };
    // Connected before the check starts, so its earliest changes are sampled too.
    QObject::connect(&engine().operations(), &OperationController::progressValueChanged, &w, look);
    engine().health().startHealthCheck();
    // The operation must be running as soon as the call returns; otherwise the wait below would
    // end at once.
    ASSERT_TRUE(engine().operations().isProcessing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine().operations().isProcessing(); }, 60'000));

    // An empty list would let the loop pass unchecked and leave `last()` nothing to return.
    ASSERT_FALSE(seen.isEmpty());
    for (const Seen& s : seen) EXPECT_TRUE(s.healthCard) << s.progress;
    const Seen& last = seen.last();
    EXPECT_GT(last.progress, 0.9);
    EXPECT_EQ(last.firstStage, HealthProgressStageState::completed);
    EXPECT_NE(last.percent, QStringLiteral("12%"));
}

// In a short window the stages keep every title and detail whole, marks and all: their list scrolls inside
// the card, which stays inside the window, rather than squeezing the rows.
TEST_P(HealthCheckCardTest, TheStagesKeepTheirTextsWholeInAShortWindow) {
    MainWindow& w = makeWindow();
    w.resize(960, 640);
    w.show();
    // No check runs here: the operation's kind alone brings up the card, held at half progress.
    engine().operations().beginProcessing(QStringLiteral("Sağlık kontrolü yapılıyor..."),
                                          QStringLiteral("Kasa bütünlüğü doğrulanıyor"), 0.5,
                                          ForegroundOperationKind::healthCheck);
    w.refreshNow();
    settle(engine());
    auto* card = w.overlay()->findChild<HealthProgressCard*>();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->isVisible());
    EXPECT_TRUE(w.rect().contains(QRect(card->mapTo(&w, QPoint(0, 0)), card->size())));
    int labels = 0;
    for (const QLabel* label : card->findChildren<QLabel*>()) {
        // Counts just the non-empty labels sitting directly in a stage row, leaving out the card's
        // other texts.
        if (label->text().isEmpty() || !qobject_cast<const HealthStageRow*>(label->parentWidget())) continue;
        ++labels;
        EXPECT_GE(label->height(), label->sizeHint().height()) << label->text().toStdString() << " is cut";
    }
    // A title and a detail per stage, so four stages would give eight labels; this also fails if
    // the filter above matched nothing.
    EXPECT_EQ(labels, 2 * healthProgressStages().size());
}

INSTANTIATE_TEST_SUITE_P(Languages, HealthCheckCardTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "English" : "Turkish");
                         });

}  // namespace
}  // namespace nuvra

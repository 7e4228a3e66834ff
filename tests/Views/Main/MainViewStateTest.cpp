/*
 * Checks the decisions behind the main window's covers, progress texts, password prompts,
 * auto-lock and incoming files without creating a window. Plain values go straight into each
 * function and the result is compared, mostly through tables of cases, so the tests share no state
 * and can run in any order. Only the countdown carries its own state from call to call, which
 * makes the order of its ticks part of what is checked.
 */
#include <gtest/gtest.h>

#include "Views/Main/AutoLockCountdown.h"
#include "Views/Main/CoverState.h"
#include "Views/Main/HealthProgressStages.h"
#include "Views/Main/IncomingLocationRouting.h"
#include "Views/Main/PasswordPromptState.h"

namespace nuvra {
namespace {

TEST(MainCoverState, LockOutranksProgressWhichOutranksNothing) {
    EXPECT_EQ(chooseCover(false, false), CoverKind::none);
    EXPECT_EQ(chooseCover(false, true), CoverKind::progress);
    EXPECT_EQ(chooseCover(true, false), CoverKind::lock);
    EXPECT_EQ(chooseCover(true, true), CoverKind::lock);
    // Actions are enabled only when neither flag is set, which is also the one case where
    // chooseCover returns none.
    EXPECT_TRUE(foregroundActionsEnabled(false, false));
    EXPECT_FALSE(foregroundActionsEnabled(true, false));
    EXPECT_FALSE(foregroundActionsEnabled(false, true));
}

TEST(MainCoverState, StandardCardTruncatesItsPercentage) {
    // The percentage is cut, not rounded. In binary floating point 0.29 * 100 comes to just under
    // 29 and 0.57 * 100 to just under 57, so the texts are 28% and 56%. Rounding would turn these,
    // and 0.999, into the next number up.
    const std::pair<double, const char*> cases[] = {
        {0.42, "42%"}, {0.999, "99%"}, {1.0, "100%"}, {0.004, "0%"}, {0.29, "28%"}, {0.57, "56%"}, {0.0, "0%"}};
    for (const auto& [fraction, text] : cases) EXPECT_EQ(truncatedPercentText(fraction), QString::fromUtf8(text)) << fraction;
}

TEST(MainCoverState, HealthCardOnlyForARunningHealthCheckNotBeingCancelled) {
    // The kind alone does not decide: a health check that is being cancelled still has its kind,
    // yet its card is hidden.
    const struct {
        std::optional<ForegroundOperationKind> kind;
        bool cancelling;
        bool shown;
    } cases[] = {
        {ForegroundOperationKind::healthCheck, false, true},
        {ForegroundOperationKind::healthCheck, true, false},
        {ForegroundOperationKind::opening, false, false},
        {std::nullopt, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(showsHealthCheckCard(c.kind, c.cancelling), c.shown)
            << int(c.kind.value_or(ForegroundOperationKind::other)) << c.cancelling;
}

TEST(MainHealthProgress, HealthCardRoundsHalfAwayFromZeroAndClamps) {
    // Here halves round up, so 0.005 gives 1% and 0.995 gives 100%. 0.285 stays at 28% because its
    // product with 100 falls just below 28.5. A missing value, a negative one and NaN all read 0%,
    // and anything above 1 reads 100%.
    const std::pair<std::optional<double>, const char*> cases[] = {
        {std::nullopt, "0%"}, {0.12, "12%"}, {0.5, "50%"},    {0.995, "100%"}, {0.005, "1%"},
        {0.285, "28%"},       {1.0, "100%"}, {1.7, "100%"},   {-0.3, "0%"},    {std::nan(""), "0%"}};
    for (const auto& [fraction, text] : cases)
        EXPECT_EQ(roundedPercentText(fraction), QString::fromUtf8(text)) << fraction.value_or(-99);
}

TEST(MainHealthProgress, SevenStagesTileTheRangeAndMoveWithTheFraction) {
    const QList<HealthProgressStage>& stages = healthProgressStages();
    ASSERT_EQ(stages.size(), 7);
    EXPECT_DOUBLE_EQ(stages.first().start, 0.12);
    EXPECT_DOUBLE_EQ(stages.last().finish, 1.0);
    // Each stage starts where the one before it finishes, so no fraction between 0.12 and 1.0
    // falls into a gap or into two stages.
    for (int i = 1; i < stages.size(); ++i) EXPECT_DOUBLE_EQ(stages[i].start, stages[i - 1].finish);

    using S = HealthProgressStageState;
    auto states = [&](std::optional<double> v) {
        QList<S> out;
        for (const HealthProgressStage& stage : stages) out.append(stageState(stage, v));
        return out;
    };
    const QList<S> none(7, S::pending);
    EXPECT_EQ(states(std::nullopt), none);
    EXPECT_EQ(states(-0.3), none);
    // A stage's start belongs to it: at exactly 0.12 the first stage is already active, while no
    // value or one below the start leaves all seven pending.
    EXPECT_EQ(states(0.12), (QList<S>{S::active, S::pending, S::pending, S::pending, S::pending, S::pending, S::pending}));
    EXPECT_EQ(states(0.16), (QList<S>{S::completed, S::active, S::pending, S::pending, S::pending, S::pending, S::pending}));
    EXPECT_EQ(states(0.5), (QList<S>{S::completed, S::completed, S::active, S::pending, S::pending, S::pending, S::pending}));
    // The last stage is still active here, although the rounded text for the same fraction already
    // reads 100%.
    EXPECT_EQ(states(0.995),
              (QList<S>{S::completed, S::completed, S::completed, S::completed, S::completed, S::completed, S::active}));
    EXPECT_EQ(states(1.7), QList<S>(7, S::completed));
}

TEST(MainPasswordPrompt, LineUnderTheTitlePrefersSubtitleThenHint) {
    PasswordPromptContent content = unlockPromptContent(QStringLiteral("kedimin adı"), std::nullopt);
    EXPECT_EQ(content.titleText, QStringLiteral("Korunan Dosya"));
    EXPECT_EQ(promptLine(content).kind, PromptLineKind::hint);
    EXPECT_EQ(promptLine(content).text, QStringLiteral("İpucu: kedimin adı"));
    // The optional now holds an empty string instead of nothing, and that must count as no hint,
    // or the line would show a bare prefix.
    content.hint = QString();
    EXPECT_EQ(promptLine(content).kind, PromptLineKind::placeholder);
    EXPECT_EQ(promptLine(content).text, QStringLiteral("Parolanızı girin"));
    PasswordPromptContent comparison = comparisonPromptContent(
        QStringLiteral("/a/<i>Yedek&amp;.nv"), QStringLiteral("ipucu"), QStringLiteral("/a/b/anahtar.key"));
    EXPECT_EQ(promptLine(comparison).kind, PromptLineKind::subtitle);
    // The vault it asks for is named, as its name reads.
    EXPECT_EQ(promptLine(comparison).text, QStringLiteral("“<i>Yedek&amp;.nv” kasasının parolasını girin."));
    EXPECT_EQ(comparison.keyfileName, QStringLiteral("anahtar.key"));
    // With the subtitle emptied, the hint given at construction takes its place.
    comparison.subtitleText = QString();
    EXPECT_EQ(promptLine(comparison).kind, PromptLineKind::hint);
}

TEST(MainPasswordPrompt, CanUnlockWithAPasswordThatIsNotBlankOrAnyKeyFile) {
    EXPECT_FALSE(canUnlock(QString(), std::nullopt));
    EXPECT_FALSE(canUnlock(QStringLiteral(" \t\n "), std::nullopt));
    EXPECT_TRUE(canUnlock(QStringLiteral(" şifre "), std::nullopt));
    // An empty name in a set optional is enough: the presence of the key file counts, not the text
    // it carries.
    EXPECT_TRUE(canUnlock(QString(), QString()));
    EXPECT_TRUE(canUnlock(QStringLiteral("  "), QStringLiteral("anahtar.key")));
}

TEST(MainAutoLockCountdown, LocksOnTheThreeHundredthTickAndStartsAgain) {
    AutoLockCountdown countdown;
    countdown.reset(5);
    // Five minutes are 300 seconds. After 299 ticks one second is left; the next tick returns true
    // and reloads the full 300, so a caller needs no reset after a lock.
    for (int i = 0; i < 299; ++i) ASSERT_FALSE(countdown.tick(true, false, 5));
    EXPECT_EQ(countdown.timeRemaining(), 1);
    EXPECT_TRUE(countdown.tick(true, false, 5));
    EXPECT_EQ(countdown.timeRemaining(), 300);
}

TEST(MainAutoLockCountdown, PeriodsClampsAndStandStills) {
    EXPECT_EQ(AutoLockCountdown::periodSeconds(0), 60);
    EXPECT_EQ(AutoLockCountdown::periodSeconds(-4), 60);
    EXPECT_EQ(AutoLockCountdown::periodSeconds(120), 7200);
    AutoLockCountdown countdown;
    countdown.reset(10);
    EXPECT_FALSE(countdown.tick(true, false, 1));  // lowered from 10 to 1 minute: clamps to 60 first
    EXPECT_EQ(countdown.timeRemaining(), 59);
    EXPECT_FALSE(countdown.tick(false, false, 5));  // no vault open
    EXPECT_FALSE(countdown.tick(true, true, 5));    // already locked
    // Both ticks were given a 5 minute period, yet the remaining time neither drops nor jumps to
    // 300: a tick that stands still leaves it untouched.
    EXPECT_EQ(countdown.timeRemaining(), 59);
}

TEST(MainIncomingLocations, ExtensionsAreProbedInAnyCaseAndPicturesWithoutVaultsStaged) {
    EXPECT_TRUE(mayHoldVault(QStringLiteral("/x/kasa.nv")));
    EXPECT_TRUE(mayHoldVault(QStringLiteral("/x/RESIM.JPG")));
    EXPECT_TRUE(mayHoldVault(QStringLiteral("/x/a.Jpeg")));
    EXPECT_TRUE(mayHoldVault(QStringLiteral("/x/a.png")));
    EXPECT_FALSE(mayHoldVault(QStringLiteral("/x/belge.PDF")));
    EXPECT_FALSE(mayHoldVault(QStringLiteral("/x/klasor")));
    using R = ProbedLocationRoute;
    // A picture is staged only when the flag is false and there is no hint. With the same
    // arguments a .nv file is opened, and a hint alone makes a picture open too. A true flag leads
    // to the password prompt for either type.
    EXPECT_EQ(routeProbedLocation(QStringLiteral("/x/a.JPG"), false, std::nullopt), R::stage);
    EXPECT_EQ(routeProbedLocation(QStringLiteral("/x/a.png"), true, std::nullopt), R::askForPassword);
    EXPECT_EQ(routeProbedLocation(QStringLiteral("/x/a.nv"), false, std::nullopt), R::openWithoutPassword);
    EXPECT_EQ(routeProbedLocation(QStringLiteral("/x/a.jpg"), false, QStringLiteral("ipucu")), R::openWithoutPassword);
    EXPECT_EQ(routeProbedLocation(QStringLiteral("/x/a.nv"), true, QStringLiteral("ipucu")), R::askForPassword);
}

}  // namespace
}  // namespace nuvra

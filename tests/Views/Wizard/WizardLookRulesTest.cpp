#include <gtest/gtest.h>

#include "Views/Wizard/PasswordStrength.h"
#include "Views/Wizard/WizardStepBar.h"

namespace nuvra {
namespace {

// A step before the current one is done (green check mark), the current one is on the accent wash with
// its number, a later one waits in the secondary colour.
TEST(WizardStepChipLook, EachChipLooksByItsPlaceAgainstTheCurrentStep) {
    const struct {
        int index;
        StateTint tint;
        const char* symbol;
        const char* text;
        bool current;
        double wash;
    } cases[] = {
        {0, StateTint::green, "checkmark", "", false, 0.0},
        {1, StateTint::green, "checkmark", "", false, 0.0},
        {2, StateTint::accent, "", "3", true, 0.1},
        {3, StateTint::secondary, "", "4", false, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const WizardStepChipLook look = wizardStepChipLook(c.index, 2);
        EXPECT_EQ(look.tint, c.tint);
        EXPECT_EQ(look.badgeSymbol, QString::fromLatin1(c.symbol));
        EXPECT_EQ(look.badgeText, QString::fromLatin1(c.text));
        EXPECT_EQ(look.isCurrent, c.current);
        EXPECT_DOUBLE_EQ(look.washOpacity, c.wash);
    }
    EXPECT_TRUE(wizardStepChipLook(0, 0).isCurrent);
    EXPECT_EQ(wizardStepChipLook(0, 0).badgeText, QStringLiteral("1"));
}

TEST(PasswordStrengthSymbol, AWarningBelowFourTenthsAndACheckMarkFromThere) {
    EXPECT_STREQ(strengthSymbol(0.0), "exclamationmark.triangle");
    EXPECT_STREQ(strengthSymbol(0.39), "exclamationmark.triangle");
    EXPECT_STREQ(strengthSymbol(0.4), "checkmark.circle");
    EXPECT_STREQ(strengthSymbol(1.0), "checkmark.circle");
    // The rating's own steps land on the same side.
    EXPECT_STREQ(strengthSymbol(passwordStrength(u"kisa").score), "exclamationmark.triangle");
    EXPECT_STREQ(strengthSymbol(passwordStrength(u"abcdefghijkl").score), "checkmark.circle");
}

}  // namespace
}  // namespace nuvra

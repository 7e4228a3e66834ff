/*
 * Checks the onboarding texts and page navigation through plain functions, so no window is opened.
 * One test pins the page list, the next feeds a page and a command into onboardingStep and
 * compares the resulting page and finish flag, and the last searches the localized wording in
 * Turkish and then in English. The current page and the page count are passed in with each step.
 */
#include <gtest/gtest.h>

#include "Core/Localization.h"
#include "Views/Onboarding/OnboardingPages.h"
#include "support/EnglishStringTable.h"

using namespace nuvra;

TEST(OnboardingPagesTest, FourPagesOfThreeBulletsInOrder) {
    const QList<OnboardingPage>& pages = onboardingPages();
    // Has to stop the test on a mismatch: with fewer than four pages, pages[3] below would read
    // past the end.
    ASSERT_EQ(pages.size(), 4);
    EXPECT_STREQ(pages[0].title, "Nuvra'e Hoş Geldiniz");
    EXPECT_STREQ(pages[3].title, "İlk Öneriler");
    EXPECT_EQ(pages[1].symbol, "touchid");
    EXPECT_EQ(pages[2].symbolColor, SystemColor::purple);
    for (const OnboardingPage& page : pages) EXPECT_EQ(page.bullets.size(), 3);
}

TEST(OnboardingPagesTest, StateMachineOfTheThreeCommands) {
    using C = OnboardingCommand;
    struct Row {
        int page;
        C command;
        int next;
        bool finishes;
    };
    // Back stops at 0 and primary at 3, the last of four pages, where it finishes instead of
    // advancing. Skip finishes and leaves the page number alone.
    const Row rows[] = {
        {0, C::back, 0, false},    {1, C::back, 0, false},    {3, C::back, 2, false},
        {0, C::primary, 1, false}, {2, C::primary, 3, false}, {3, C::primary, 3, true},
        {0, C::skip, 0, true},     {2, C::skip, 2, true},     {3, C::skip, 3, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.page << " " << int(row.command));
        const OnboardingStep step = onboardingStep(row.page, row.command, 4);
        EXPECT_EQ(step.page, row.next);
        EXPECT_EQ(step.finishes, row.finishes);
    }
    EXPECT_FALSE(onboardingShowsBack(0));
    EXPECT_TRUE(onboardingShowsBack(1));
    EXPECT_STREQ(onboardingPrimaryTitle(0, 4), "Devam");
    EXPECT_STREQ(onboardingPrimaryTitle(3, 4), "Başlayalım");
}

// Without a polkit agent the owner is confirmed by the account password alone (the application's own
// prompt offers nothing else): the pages promise no fingerprint, in either language.
TEST(OnboardingPagesTest, OwnerConfirmationIsTheAccountPasswordOnly) {
    // Looks the texts up again on each call, so the same lambda serves both languages.
    const auto shown = [] {
        QStringList texts;
        for (const OnboardingPage& page : onboardingPages()) {
            texts << localized(page.title) << localized(page.subtitle);
            for (const char* bullet : page.bullets) texts << localized(bullet);
        }
        return texts.join(QLatin1Char('\n'));
    };
    EXPECT_FALSE(shown().contains(QStringLiteral("parmak iz"), Qt::CaseInsensitive)) << shown().toStdString();
    EXPECT_TRUE(shown().contains(QStringLiteral("hesap parolanızla"))) << shown().toStdString();
    const EnglishStringTable english;
    EXPECT_FALSE(shown().contains(QStringLiteral("fingerprint"), Qt::CaseInsensitive)) << shown().toStdString();
    EXPECT_TRUE(shown().contains(QStringLiteral("password of your account"))) << shown().toStdString();
}

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include "Core/SettingsStore.h"
#include "Views/Onboarding/OnboardingPresentation.h"
#include "Views/Onboarding/OnboardingView.h"
#include "Views/support/GoldenImage.h"

using namespace nuvra;

namespace {

class OnboardingViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        m_store = std::make_unique<SettingsStore>(m_folder.filePath("settings.json"));
        m_view = std::make_unique<OnboardingView>(*m_store);
        m_view->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
    }
    std::optional<bool> completed() const { return m_store->boolValue("hasCompletedOnboarding"); }
    QAbstractButton* button(const char* name) const { return m_view->findChild<QAbstractButton*>(name); }
    QString title() const {
        return m_view->findChild<QWidget*>(QStringLiteral("onboarding.page%1").arg(m_view->page()))
            ->findChild<QLabel*>("onboarding.title")
            ->text();
    }
    void key(Qt::Key k) { QTest::keyClick(m_view.get(), k); }

    QTemporaryDir m_folder;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<OnboardingView> m_view;
};

TEST_F(OnboardingViewTest, KeysWalkThePagesAndReturnOnTheLastFinishes) {
    EXPECT_EQ(m_view->objectName(), "onboarding.window");
    EXPECT_EQ(m_view->width(), 500);
    EXPECT_EQ(title(), "Nuvra'e Hoş Geldiniz");
    EXPECT_FALSE(button("onboarding.back")->isVisible());
    EXPECT_EQ(button("onboarding.skip")->text(), "Geç");
    EXPECT_EQ(button("onboarding.primary")->text(), "Devam");

    key(Qt::Key_Left);  // nothing before the first page
    EXPECT_EQ(m_view->page(), 0);
    key(Qt::Key_Return);
    EXPECT_EQ(m_view->page(), 1);
    EXPECT_TRUE(button("onboarding.back")->isVisible());
    QTest::keyClick(m_view.get(), Qt::Key_Left, Qt::ShiftModifier);  // only the bare arrow goes back
    EXPECT_EQ(m_view->page(), 1);
    key(Qt::Key_Left);
    EXPECT_EQ(m_view->page(), 0);

    // Return keeps pressing the primary button even with the focus on "Geç".
    button("onboarding.skip")->setFocus();
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    EXPECT_EQ(m_view->page(), 3);
    EXPECT_EQ(title(), "İlk Öneriler");
    EXPECT_EQ(button("onboarding.primary")->text(), "Başlayalım");
    EXPECT_FALSE(completed());
    key(Qt::Key_Return);
    EXPECT_EQ(completed(), true);
    EXPECT_FALSE(m_view->isVisible());
}

// The darkest grey a widget's picture holds: its label's ink on a light button.
int darkestGrey(QWidget& widget) {
    const QImage image = widget.grab().toImage();
    int darkest = 255;
    for (int y = 3; y < image.height() - 3; ++y)
        for (int x = 3; x < image.width() - 3; ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

// The button bar at the bottom: "Geri" and "Devam" stand apart, and "Geç", which always works, is drawn as
// an enabled button is, not in the grey the style gives a disabled one.
TEST_F(OnboardingViewTest, TheButtonBarsButtonsStandApartAndSkipLooksEnabled) {
    key(Qt::Key_Return);
    QApplication::processEvents();
    QAbstractButton* back = button("onboarding.back");
    QAbstractButton* primary = button("onboarding.primary");
    QAbstractButton* skip = button("onboarding.skip");
    ASSERT_TRUE(back->isVisible());
    EXPECT_GE(primary->geometry().left() - back->geometry().right() - 1, 6) << "the gap between Geri and Devam";
    EXPECT_GE(back->geometry().left() - skip->geometry().right() - 1, 6);

    QPushButton disabled(skip->text());
    disabled.setEnabled(false);
    disabled.resize(skip->size());
    const int enabledInk = darkestGrey(*back);
    const int disabledInk = darkestGrey(disabled);
    ASSERT_GT(disabledInk - enabledInk, 60) << "the style draws a disabled label lighter";
    EXPECT_LT(std::abs(darkestGrey(*skip) - enabledInk), std::abs(darkestGrey(*skip) - disabledInk))
        << "Geç's label is nearer an enabled label than a disabled one";
    EXPECT_TRUE(skip->isEnabled());
}

TEST_F(OnboardingViewTest, EscapeAndTheWindowManagersCloseCountAsSkipButQuittingDoesNot) {
    key(Qt::Key_Escape);
    EXPECT_EQ(completed(), true);
    EXPECT_FALSE(m_view->isVisible());

    // A close from inside the application, as quitting closes every window: offered again next time.
    m_store->remove("hasCompletedOnboarding");
    m_view->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
    m_view->close();
    EXPECT_FALSE(m_view->isVisible());
    EXPECT_FALSE(completed());

    // The window manager's close button.
    m_view->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    // Delivered as the window system delivers it: sendEvent would clear the spontaneous mark.
    static_cast<QObject*>(m_view.get())->event(&close);
    EXPECT_EQ(completed(), true);
    EXPECT_FALSE(m_view->isVisible());
}

TEST_F(OnboardingViewTest, TheMainWindowsHookPresentsItAfterTheDelayOnlyWhileNotCompleted) {
    QObject context;
    int presented = 0;
    ASSERT_TRUE(scheduleOnboardingIfNeeded(*m_store, &context, [&] { ++presented; }));
    QTest::qWait(100);
    EXPECT_EQ(presented, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return presented == 1; }, 60'000));

    m_store->setValue("hasCompletedOnboarding", true);
    EXPECT_FALSE(scheduleOnboardingIfNeeded(*m_store, &context, [&] { ++presented; }));
    QTest::qWait(400);
    EXPECT_EQ(presented, 1);
}

TEST_F(OnboardingViewTest, GoldenOfEachPage) {
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        if (page > 0) key(Qt::Key_Return);
        QTest::qWait(450);  // the page fade and the indicator have ended
        nuvra::testing::prepareForScreenshot(*m_view, m_view->size());
        EXPECT_TRUE(nuvra::testing::matchesGolden(*m_view, QStringLiteral("Onboarding/page%1").arg(page)));
    }
}

}  // namespace

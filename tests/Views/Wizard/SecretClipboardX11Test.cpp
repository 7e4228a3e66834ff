#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTest>
#include <algorithm>

#include "Views/Wizard/SecretClipboard.h"

namespace nuvra {
namespace {

// These need a real clipboard: the X11 run of the test command gives them Xvfb.
class WizardClipboardX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (QApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs an X11 display";
    }
    static QString clipboardText() { return QApplication::clipboard()->text(); }
};

// What the wizard copies goes after 45 s: the lifetime every copy takes unless told otherwise.
TEST(WizardClipboard, ACopiedPasswordLivesFortyFiveSeconds) {
    EXPECT_EQ(kCopiedPasswordLifetime, std::chrono::seconds(45));
}

// A copy stays until its lifetime is nearly over and is gone soon after; shorter than the wizard's 45 s,
// which the same timer counts.
TEST_F(WizardClipboardX11, ACopiedPasswordIsGoneOnceItsLifetimeIsOver) {
    constexpr std::chrono::milliseconds lifetime{6000};
    QElapsedTimer sinceCopy;
    sinceCopy.start();
    copySecretToClipboard("Gz7!kQ2@pL9#xR4$mN8%vB3^", lifetime);
    ASSERT_TRUE(QTest::qWaitFor([] { return clipboardText() == QStringLiteral("Gz7!kQ2@pL9#xR4$mN8%vB3^"); }, 60'000));
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data(QString::fromLatin1(kPasswordManagerHintType)), QByteArray(kPasswordManagerHintValue));
    QTest::qWait(int(std::max<qint64>(0, lifetime.count() - 1000 - sinceCopy.elapsed())));
    if (sinceCopy.elapsed() < lifetime.count()) EXPECT_EQ(clipboardText(), QStringLiteral("Gz7!kQ2@pL9#xR4$mN8%vB3^"));
    EXPECT_TRUE(QTest::qWaitFor([] { return clipboardText().isEmpty(); }, 60'000));
}

TEST_F(WizardClipboardX11, SomethingCopiedMeanwhileIsKept) {
    copySecretToClipboard("a generated one", std::chrono::milliseconds(800));
    ASSERT_TRUE(QTest::qWaitFor([] { return clipboardText() == QStringLiteral("a generated one"); }, 60'000));
    QApplication::clipboard()->setText(QStringLiteral("the user's own text"));
    QTest::qWait(1500);
    EXPECT_EQ(clipboardText(), QStringLiteral("the user's own text"));
}

}  // namespace
}  // namespace nuvra

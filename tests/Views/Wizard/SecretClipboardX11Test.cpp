#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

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

TEST_F(WizardClipboardX11, ACopiedPasswordIsGoneAfterFortyFiveSeconds) {
    copySecretToClipboard("Gz7!kQ2@pL9#xR4$mN8%vB3^");
    ASSERT_TRUE(QTest::qWaitFor([] { return clipboardText() == QStringLiteral("Gz7!kQ2@pL9#xR4$mN8%vB3^"); }, 5000));
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data(QString::fromLatin1(kPasswordManagerHintType)), QByteArray(kPasswordManagerHintValue));
    QTest::qWait(44'000);
    EXPECT_EQ(clipboardText(), QStringLiteral("Gz7!kQ2@pL9#xR4$mN8%vB3^"));
    EXPECT_TRUE(QTest::qWaitFor([] { return clipboardText().isEmpty(); }, 3000));
}

TEST_F(WizardClipboardX11, SomethingCopiedMeanwhileIsKept) {
    copySecretToClipboard("a generated one", std::chrono::milliseconds(800));
    ASSERT_TRUE(QTest::qWaitFor([] { return clipboardText() == QStringLiteral("a generated one"); }, 5000));
    QApplication::clipboard()->setText(QStringLiteral("the user's own text"));
    QTest::qWait(1500);
    EXPECT_EQ(clipboardText(), QStringLiteral("the user's own text"));
}

}  // namespace
}  // namespace nuvra

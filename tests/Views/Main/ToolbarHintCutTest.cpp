// The vault's password hint on the assembled window's toolbar, at every width the window takes: whole, or
// cut with an ellipsis to the room its label is given, never clipped in the middle of a letter.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QToolBar>
#include <optional>
#include <string>

#include "Core/Localization.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Main/MainWindowAssembly.h"
#include "Views/Main/MainWindowAssemblyFixture.h"
#include "Views/Workspace/ArchiverToolbarContent.h"
#include "Views/Workspace/ArchiverWorkspaceView.h"
#include "Views/support/WindowLook.h"
#include "support/OpenVaultControllerTestPeer.h"

namespace nuvra {
namespace {

// The text a hint label draws and the width it draws it in.
struct DrawnHint {
    QString text;
    int room = 0;
};

DrawnHint drawnHint(const QWidget& label) {
    if (const auto* elided = qobject_cast<const ElidedLabel*>(&label))
        return {elided->displayedText(), elided->contentsRect().width()};
    if (const auto* plain = qobject_cast<const QLabel*>(&label)) return {plain->text(), plain->contentsRect().width()};
    return {};
}

class ToolbarHintCutTest : public testing::MainWindowAssemblyFixture,
                           public ::testing::WithParamInterface<testing::WindowLook> {
private:
    testing::ScopedWindowLook m_look{GetParam()};
};

TEST_P(ToolbarHintCutTest, AtEveryWidthTheHintIsWholeOrEndsInAnEllipsisWithinItsLabel) {
    const QString hint = QStringLiteral("Doğum günü şehri ve İlk okulun adı, öğretmenin soyadı, büyük harfle");
    const QString line = localizedFormat(NUVRA_TEXT("İpucu: %@"), hint);
    MainWindowAssembly& a = assemble();
    store().setValue(QStringLiteral("hasCompletedOnboarding"), true);
    OpenVaultControllerTestPeer::setActiveArchiveURL(engine().openVault(),
                                                     std::optional<QString>(QStringLiteral("/ev/Aile Belgeleri.nv")));
    OpenVaultControllerTestPeer::setIsPreviewMode(engine().openVault(), true);
    OpenVaultControllerTestPeer::setLoadedSecurityHint(engine().openVault(), std::optional<QString>(hint));
    window->show();
    QToolBar* toolbar = a.workspace()->toolbar();
    // Every width from the least to a full HD screen's, in steps a little over a letter's half.
    constexpr int kStep = 3;
    int cut = 0;
    for (int width = window->minimumWidth(); width <= 1920; width += kStep) {
        window->resize(width, 640);
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        const auto* label = toolbar->findChild<QWidget*>(QStringLiteral("main.hint"));
        ASSERT_NE(label, nullptr);
        const DrawnHint drawn = drawnHint(*label);
        const std::string at = std::to_string(width) + " px: \"" + drawn.text.toStdString() + "\"";
        ASSERT_TRUE(label->isVisible()) << at;
        EXPECT_TRUE(toolbar->contentsRect().contains(QRect(label->mapTo(toolbar, QPoint(0, 0)), label->size())))
            << at << " outside the bar";
        if (drawn.text == line) continue;
        ++cut;
        EXPECT_TRUE(drawn.text.endsWith(QChar(u'…')) && line.startsWith(drawn.text.chopped(1))) << at;
        EXPECT_LE(label->fontMetrics().horizontalAdvance(drawn.text), drawn.room)
            << at << " is wider than the " << drawn.room << " px its label has";
    }
    EXPECT_GT(cut, 0) << "the hint is never cut: the sweep shows nothing of the cutting";
}

constexpr testing::WindowLook kHintLooks[] = {{9, false}, {10, false}, {11, false}, {9, true}, {10, true}, {11, true}};

INSTANTIATE_TEST_SUITE_P(Looks, ToolbarHintCutTest, ::testing::ValuesIn(kHintLooks),
                         [](const ::testing::TestParamInfo<testing::WindowLook>& info) {
                             return testing::lookName(info.param);
                         });

}  // namespace
}  // namespace nuvra

// The vault's hint on the toolbar takes the room the bar has: whole where the bar leaves room for it, cut
// with an ellipsis only where the vault's items need the bar, and its tooltip holds it whole, as plain text.

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QToolButton>
#include <optional>

#include "Engine/OpenVault/OpenVaultController.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/PlainToolTip.h"
#include "Views/Workspace/ArchiverToolbarContent.h"
#include "Views/Workspace/WorkspaceControllers.h"
#include "support/EngineWidgetFixture.h"
#include "support/OpenVaultControllerTestPeer.h"

namespace nuvra {
namespace {

class ToolbarHintRoomTest : public testsupport::EngineWidgetFixture<> {};

TEST_F(ToolbarHintRoomTest, TheHintTakesTheRoomTheBarHas) {
    const QString hint = QStringLiteral("Doğum günü şehri ve İlk okulun adı & <b>öğretmenin</b> soyadı, büyük harfle");
    const QString line = QStringLiteral("İpucu: ") + hint;
    OpenVaultControllerTestPeer::setIsPreviewMode(engine->openVault(), true);
    OpenVaultControllerTestPeer::setActiveArchiveURL(engine->openVault(),
                                                     std::optional<QString>(QStringLiteral("/v/Kasa.nv")));
    OpenVaultControllerTestPeer::setLoadedSecurityHint(engine->openVault(), std::optional<QString>(hint));
    QMainWindow window;
    auto* toolbar = new ArchiverToolbarContent(WorkspaceControllers::of(*engine), engine->session(), store.get());
    window.addToolBar(Qt::TopToolBarArea, toolbar);
    window.show();
    for (const int width : {1920, 1440, 1200, 960}) {
        SCOPED_TRACE(width);
        window.resize(width, 640);
        settle();
        auto* label = toolbar->findChild<ElidedLabel*>(QStringLiteral("main.hint"));
        auto* item = toolbar->findChild<QWidget*>(QStringLiteral("main.hintItem"));
        ASSERT_TRUE(label && item);
        EXPECT_EQ(item->toolTip(), plainToolTip(line));
        // Over the label: its own tooltip while cut, else the item's.
        EXPECT_EQ(label->toolTip().isEmpty() ? item->toolTip() : label->toolTip(), plainToolTip(line));
        const QString shown = label->displayedText();
        const QWidget* last = toolbar->widgetForAction(toolbar->actions().last());
        ASSERT_TRUE(last && last->isVisible()) << "the lock went into the overflow";
        const int roomLeft = toolbar->contentsRect().right() - last->geometry().right();
        if (shown == line) continue;
        EXPECT_TRUE(shown.endsWith(QChar(u'…'))) << shown.toStdString();
        EXPECT_TRUE(line.startsWith(shown.chopped(1))) << shown.toStdString();
        // Cut only where the bar has no room for more of it.
        EXPECT_LT(roomLeft, label->fontMetrics().horizontalAdvance(line) - label->width())
            << shown.toStdString() << " with " << roomLeft << " px free";
    }
    window.resize(1920, 640);
    settle();
    EXPECT_EQ(toolbar->findChild<ElidedLabel*>(QStringLiteral("main.hint"))->displayedText(), line)
        << "a maximised window has the room for the whole hint";
}

}  // namespace
}  // namespace nuvra

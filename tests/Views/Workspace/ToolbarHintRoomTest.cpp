// The vault's hint on the toolbar takes the room the bar has: whole where the bar leaves room for it, cut
// with an ellipsis only where the vault's items need the bar, and its tooltip holds it whole, as plain text.

#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QToolButton>
#include <optional>

#include "Engine/OpenVault/OpenVaultController.h"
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
        auto* label = toolbar->findChild<QLabel*>(QStringLiteral("main.hint"));
        auto* item = toolbar->findChild<QWidget*>(QStringLiteral("main.hintItem"));
        ASSERT_TRUE(label && item);
        EXPECT_EQ(item->toolTip(), plainToolTip(line));
        EXPECT_EQ(label->toolTip(), plainToolTip(line));
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        const QWidget* last = toolbar->widgetForAction(toolbar->actions().last());
        ASSERT_TRUE(last && last->isVisible()) << "the lock went into the overflow";
        const int roomLeft = toolbar->contentsRect().right() - last->geometry().right();
        if (label->text() == line) continue;
        EXPECT_TRUE(label->text().endsWith(QChar(u'…'))) << label->text().toStdString();
        EXPECT_TRUE(line.startsWith(label->text().chopped(1))) << label->text().toStdString();
        // Cut only where the bar has no room for more of it.
        EXPECT_LT(roomLeft, label->fontMetrics().horizontalAdvance(line) - label->width())
            << label->text().toStdString() << " with " << roomLeft << " px free";
    }
    window.resize(1920, 640);
    settle();
    EXPECT_EQ(toolbar->findChild<QLabel*>(QStringLiteral("main.hint"))->text(), line)
        << "a maximised window has the room for the whole hint";
}

}  // namespace
}  // namespace nuvra

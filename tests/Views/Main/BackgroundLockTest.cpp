#include <QApplication>

#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Session/SessionController.h"
#include "Views/Main/CoverState.h"
#include "Views/Main/GlobalOverlay.h"
#include "Views/Main/MainWindowFixture.h"
#include "support/OpenVaultControllerTestPeer.h"

// On a Linux desktop the application can stay active while its window is out of sight: hiding it, closing
// it to the tray or minimising it is what leaving it means there.

namespace nuvra {
namespace {

using testing::MainWindowFixture;

TEST_F(MainWindowFixture, HidingClosingOrMinimisingTheWindowCoversTheOpenVault) {
    const auto hide = [](MainWindow& w) { w.hide(); };
    const auto close = [](MainWindow& w) { w.close(); };
    const auto minimise = [](MainWindow& w) { w.showMinimized(); };
    const struct {
        const char* name;
        std::function<void(MainWindow&)> leave;
        std::optional<bool> lockWhenBackgrounded;  // none: never set
        bool vaultOpen;
        bool covered;
    } cases[] = {
        {"hidden", hide, std::nullopt, true, true},
        {"closed to the tray", close, true, true, true},
        {"minimised", minimise, true, true, true},
        {"hidden with the setting off", hide, false, true, false},
        {"minimised with the setting off", minimise, false, true, false},
        {"hidden with no vault open", hide, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.lockWhenBackgrounded) store().setValue(QStringLiteral("lockWhenBackgrounded"), *c.lockWhenBackgrounded);
        else store().remove(QStringLiteral("lockWhenBackgrounded"));
        MainWindow& w = makeWindow();
        w.show();
        if (c.vaultOpen) {
            OpenVaultControllerTestPeer::setIsPreviewMode(engine().openVault(), true);
            OpenVaultControllerTestPeer::setActiveArchiveURL(engine().openVault(), QStringLiteral("/tmp/acik.nv"));
        }
        w.refreshNow();
        ASSERT_FALSE(engine().session().isLockedByInactivity());

        c.leave(w);
        EXPECT_EQ(engine().session().isLockedByInactivity(), c.covered);
        // Brought back (the tray's click, a later launch): the cover, not the files, and nothing waits
        // for the next event-loop turn to put it there.
        w.showNormal();
        EXPECT_EQ(w.overlay()->cover(), c.covered ? CoverKind::lock : CoverKind::none);
        EXPECT_EQ(w.overlay()->isVisible(), c.covered);
        EXPECT_EQ(w.contentArea()->isEnabled(), !c.covered);
        if (c.covered) EXPECT_EQ(engine().operations().statusMessage(), QStringLiteral("Kasa kilitlendi."));
        EXPECT_EQ(engine().openVault().isPreviewMode(), c.vaultOpen);  // covered, not closed
    }
}

}  // namespace
}  // namespace nuvra

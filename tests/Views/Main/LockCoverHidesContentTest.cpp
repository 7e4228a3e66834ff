// The inactivity lock's cover keeps its slight transparency, yet nothing of the window under it shows
// through: the picture of a locked window is the same whatever the window held.

#include <QLabel>
#include <QVBoxLayout>

#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Session/SessionController.h"
#include "Views/Kit/Motion.h"
#include "Views/Main/GlobalOverlay.h"
#include "Views/Main/MainWindowFixture.h"
#include "support/OpenVaultControllerTestPeer.h"

namespace nuvra {
namespace {

using testing::MainWindowFixture;

class LockCoverHidesContentTest : public MainWindowFixture {
protected:
    QImage picture(MainWindow& w) {
        QApplication::processEvents();
        settleMotion(w);
        QImage shot = w.grab().toImage();
        shot.setDevicePixelRatio(1.0);
        return shot.convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(LockCoverHidesContentTest, NothingUnderTheLockCoverShowsThrough) {
    MainWindow& w = makeWindow();
    // A sidebar that names a vault and its files in large dark letters, as the real one does.
    auto* sidebar = new QWidget;
    auto* lines = new QVBoxLayout(sidebar);
    auto* name = new QLabel(QStringLiteral("gizli-kasa.nv\nmaaş-bordrosu.pdf"));
    QFont large = name->font();
    large.setPointSize(22);
    large.setBold(true);
    name->setFont(large);
    lines->addWidget(name);
    lines->addStretch(1);
    w.setSidebar(sidebar);
    w.resize(960, 640);
    w.show();
    OpenVaultControllerTestPeer::setIsPreviewMode(engine().openVault(), true);
    OpenVaultControllerTestPeer::setActiveArchiveURL(engine().openVault(), QStringLiteral("/tmp/gizli-kasa.nv"));
    engine().session().lockByInactivity();
    w.refreshNow();
    ASSERT_EQ(w.overlay()->cover(), CoverKind::lock);
    const QImage locked = picture(w);

    // Other names under the cover: not a pixel changes.
    name->setText(QStringLiteral("başka-kasa.nv\nnotlar.txt"));
    const QImage lockedOther = picture(w);
    int changed = 0;
    for (int y = 0; y < locked.height(); ++y)
        for (int x = 0; x < locked.width(); ++x)
            if (locked.pixel(x, y) != lockedOther.pixel(x, y)) ++changed;
    EXPECT_EQ(changed, 0) << "pixels that show the names under the cover";

    // Unlocked, the window shows again as it was.
    engine().session().clearInactivityLock();
    w.refreshNow();
    QApplication::processEvents();
    EXPECT_EQ(w.overlay()->cover(), CoverKind::none);
    EXPECT_TRUE(name->isVisible());
    EXPECT_TRUE(w.contentArea()->isEnabled());
}

}  // namespace
}  // namespace nuvra

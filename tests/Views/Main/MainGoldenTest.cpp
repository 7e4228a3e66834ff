#include "Engine/Session/SessionController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Views/Main/ActivityMonitor.h"
#include "Views/Main/GlobalOverlay.h"
#include "Views/Main/MainWindowFixture.h"
#include "Views/support/GoldenImage.h"
#include "support/OpenVaultControllerTestPeer.h"

namespace nuvra {
namespace {

// Screenshots of the window's states, to catch layout regressions.
class MainGoldenFixture : public testing::MainWindowFixture {
protected:
    MainWindow& shownWindow() {
        MainWindow& w = makeWindow();
        w.activityMonitor()->remove();
        testing::prepareForScreenshot(w, QSize(900, 620));
        return w;
    }
};

TEST_F(MainGoldenFixture, EmptyWindow) { EXPECT_MATCHES_GOLDEN(shownWindow(), "Main/empty_window"); }

TEST_F(MainGoldenFixture, LockCover) {
    MainWindow& w = shownWindow();
    OpenVaultControllerTestPeer::setIsPreviewMode(engine().openVault(), true);
    engine().session().lockByInactivity();
    w.refreshNow();
    QCoreApplication::processEvents();
    EXPECT_MATCHES_GOLDEN(w, "Main/lock_cover");
}

TEST_F(MainGoldenFixture, ProgressCover) {
    MainWindow& w = shownWindow();
    engine().operations().beginProcessing(QStringLiteral("Kasa açılıyor..."), QStringLiteral("İçerik doğrulanıyor"), 0.42,
                             ForegroundOperationKind::opening);
    w.refreshNow();
    QCoreApplication::processEvents();
    EXPECT_MATCHES_GOLDEN(w, "Main/progress_cover");
}

TEST_F(MainGoldenFixture, HealthCheckProgressCover) {
    MainWindow& w = shownWindow();
    w.resize(900, 760);
    engine().operations().beginProcessing(QStringLiteral("Sağlık kontrolü yapılıyor..."), QStringLiteral("Kasa bütünlüğü doğrulanıyor"),
                             0.5, ForegroundOperationKind::healthCheck);
    w.refreshNow();
    QCoreApplication::processEvents();
    EXPECT_MATCHES_GOLDEN(w, "Main/health_progress_cover");
}

TEST_F(MainGoldenFixture, PasswordPrompt) {
    PasswordPromptSheet prompt;
    prompt.setContent(unlockPromptContent(QStringLiteral("kedimin adı"), QStringLiteral("/anahtar/benim.key")));
    testing::prepareForScreenshot(prompt, prompt.sizeHint());
    EXPECT_MATCHES_GOLDEN(prompt, "Main/password_prompt");
}

}  // namespace
}  // namespace nuvra

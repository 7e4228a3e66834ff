#include <QApplication>
#include <QTest>

#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Session/SessionController.h"
#include "Views/Browser/FileListView.h"
#include "Views/Main/ActivityMonitor.h"
#include "Views/Main/GlobalOverlay.h"
#include "Views/Main/MainWindowAssembly.h"
#include "Views/Main/MainWindowFixture.h"
#include "Views/Workspace/ArchiverWorkspaceView.h"
#include "Views/support/GoldenImage.h"
#include "Wizard/WizardTestSupport.h"
#include "support/OpenVaultControllerTestPeer.h"

namespace nuvra {
namespace {

// Screenshots of the assembled window's states (sidebar, toolbar, workspace), to catch layout regressions.
class MainGoldenFixture : public testing::MainWindowFixture {
protected:
    MainWindow& shownWindow(QSize size = QSize(900, 620)) {
        MainWindow& w = makeWindow();
        store().setValue(QStringLiteral("hasCompletedOnboarding"), true);
        MainWindowAssembly::Seams seams;
        seams.services.fileDialogs = &dialogs;
        seams.wizardPanels = &panels;
        seams.versionText = [] { return QStringLiteral("Sürüm 1.0 (Derleme 1)"); };
        seams.showSettings = [] {};
        // Owned by the window.
        m_parts = new MainWindowAssembly(w, engine(), store(), std::move(seams));
        w.activityMonitor()->remove();
        testing::prepareForScreenshot(w, size);
        return w;
    }
    MainWindowAssembly& parts() { return *m_parts; }

    // A vault open at its top level, set in place with fixed names, sizes and dates so every run draws it alike.
    void showOpenVault() {
        const Date created = Date::fromUnixSeconds(1'797'465'600);  // 16 December 2026
        auto item = [&](const QString& path, bool folder, qint64 size) {
            ArchiveItem i;
            i.id = i.path = path;
            i.name = path;
            i.isDirectory = folder;
            i.size = size;
            i.createdAt = i.modifiedAt = created;
            return i;
        };
        ArchiveMetadata metadata;
        metadata.version = 11;
        metadata.createdAt = created;
        metadata.fileCount = 3;
        metadata.originalTotalSize = 1'572'864;
        metadata.archiveName = QStringLiteral("Aile Belgeleri");
        OpenVaultControllerTestPeer::setActiveArchiveURL(
            engine().openVault(), std::optional<QString>(QStringLiteral("/ev/Aile Belgeleri.nv")));
        OpenVaultControllerTestPeer::setLoadedArchiveName(engine().openVault(), QStringLiteral("Aile Belgeleri"));
        OpenVaultControllerTestPeer::setArchiveMetadata(engine().openVault(), metadata);
        OpenVaultControllerTestPeer::setIsArchiveEncrypted(engine().openVault(), true);
        OpenVaultControllerTestPeer::setFilteredPreviewItems(
            engine().openVault(),
            {item(QStringLiteral("Belgeler"), true, 0), item(QStringLiteral("özet.pdf"), false, 1'048'576),
             item(QStringLiteral("Kapalı hesaplar.txt"), false, 524'288)});
        OpenVaultControllerTestPeer::setIsPreviewMode(engine().openVault(), true);
    }

    wizardtest::ScriptedPanels panels;

private:
    MainWindowAssembly* m_parts = nullptr;
};

TEST_F(MainGoldenFixture, EmptyWindow) { EXPECT_MATCHES_GOLDEN(shownWindow(), "Main/empty_window"); }

// At the default size with a vault open and a file selected: the selection bar with its titled buttons, the
// eye on the row.
TEST_F(MainGoldenFixture, VaultOpenWithASelectedRow) {
    MainWindow& w = shownWindow(QSize(960, 640));
    showOpenVault();
    // The content is within reach, as after opening: the bar offers its buttons.
    engine().openVault().setActiveExtractionFolder(QStringLiteral("/nonexistent/nuvra-extraction"));
    QCoreApplication::processEvents();
    parts().workspace()->browser()->select(QStringLiteral("özet.pdf"));
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    w.refreshNow();
    QCoreApplication::processEvents();
    EXPECT_MATCHES_GOLDEN(w, "Main/vault_open_selected");
}

TEST_F(MainGoldenFixture, LockCover) {
    MainWindow& w = shownWindow();
    showOpenVault();
    engine().session().lockByInactivity();
    w.refreshNow();
    QCoreApplication::processEvents();
    EXPECT_MATCHES_GOLDEN(w, "Main/lock_cover");
}

TEST_F(MainGoldenFixture, ProgressCover) {
    MainWindow& w = shownWindow();
    showOpenVault();
    engine().operations().beginProcessing(QStringLiteral("Kasa açılıyor..."), QStringLiteral("İçerik doğrulanıyor"),
                                          0.42, ForegroundOperationKind::opening);
    w.refreshNow();
    QCoreApplication::processEvents();
    EXPECT_MATCHES_GOLDEN(w, "Main/progress_cover");
}

TEST_F(MainGoldenFixture, HealthCheckProgressCover) {
    MainWindow& w = shownWindow();
    w.resize(900, 760);
    engine().operations().beginProcessing(QStringLiteral("Sağlık kontrolü yapılıyor..."),
                                          QStringLiteral("Kasa bütünlüğü doğrulanıyor"), 0.5,
                                          ForegroundOperationKind::healthCheck);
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

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "App/ApplicationShell.h"
#include "App/DesktopDriver.h"
#include "App/LaunchHandOver.h"
#include "App/UpdateCheckerSupport.h"
#include "Core/Localization.h"
#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Operations/OperationController.h"
#include "FileService/FileService.h"
#include "Platform/PrivateRuntimeFolder.h"
#include "Platform/SingleInstanceChannel.h"
#include "Views/Main/MainWindowAssembly.h"
#include "Views/MainWindow.h"
#include "Views/Onboarding/OnboardingView.h"
#include "Views/Wizard/ArchiveSettingsSheet.h"
#include "Views/Wizard/MetadataAuditReportSheet.h"
#include "Views/Wizard/VaultCreationHandoff.h"
#include "support/TestFiles.h"

// The file manager's "add to a vault" action on a real X display (Xvfb): the built binary, started as
// `nuvra --stage` beside a running instance, hands a vault file and two pictures over; the instance stages
// all three (the vault is not unlocked) and suggests one vault per item.

namespace nuvra::testing {
namespace {

class StageLaunchEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X display (the test command runs it under Xvfb)";
        ASSERT_TRUE(m_folder.isValid() && m_runtime.isValid());
        ::chmod(QFile::encodeName(m_runtime.path()).constData(), 0700);
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_folder.filePath(QStringLiteral("data"))));
        m_store = std::make_unique<SettingsStore>(m_folder.filePath(QStringLiteral("settings.json")));
        updates.server.setResponder([](const ReceivedRequest&) { return LoopbackHttpsServer::answer(404, {}); });
        shell = std::make_unique<ApplicationShell>(*m_store, loopbackShellOptions(updates, std::nullopt));
    }
    void TearDown() override {
        shell.reset();
        FileService::cleanTemporaryStorage(std::nullopt);
    }

    QString picture(const QString& name) const {
        const QString file = m_folder.filePath(name);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(file));
        return file;
    }

    UpdateCheckerHarness updates;
    std::unique_ptr<ApplicationShell> shell;
    QTemporaryDir m_folder;
    QTemporaryDir m_runtime;
    std::unique_ptr<SettingsStore> m_store;
};

TEST_F(StageLaunchEndToEnd, TheLaunchersStageActionStagesAVaultAndPicturesAndSuggestsOneVaultEach) {
    const auto socketFolder = PrivateRuntimeFolder::ensure(QStringLiteral("nuvra"), m_runtime.path());
    ASSERT_TRUE(socketFolder);
    SingleInstanceChannel instance(*socketFolder);
    routeLaunchHandOvers(instance, *shell);
    ASSERT_EQ(instance.forwardOrListen({}), SingleInstanceChannel::Outcome::listening);
    shell->showMainWindow();
    MainWindow& window = shell->mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    OnboardingView* onboarding = nullptr;
    ASSERT_TRUE(waitFor([&] { return (onboarding = visibleWindow<OnboardingView>()) != nullptr; }));
    QTest::keyClick(onboarding, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return visibleWindow<OnboardingView>() == nullptr; }));

    const QString vault = m_folder.filePath(QStringLiteral("Arşiv.nv"));
    testsupport::writeFile(vault, QByteArray("NVAR") + QByteArray(4096, '\x5a'));
    const QStringList staged{vault, picture(QStringLiteral("deniz.png")), picture(QStringLiteral("dağ.jpg"))};
    QProcess launch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    launch.setProcessEnvironment(environment);
    launch.start(QStringLiteral(NUVRA_APP_BINARY), QStringList{QStringLiteral("--stage")} + staged);
    ASSERT_TRUE(waitFor([&] { return launch.state() == QProcess::NotRunning; }));
    EXPECT_EQ(launch.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(launch.exitCode(), 0) << launch.readAllStandardError().constData();

    ASSERT_TRUE(waitFor([&] { return shell->engine().creation().stagingURLs() == staged; }));
    EXPECT_EQ(shell->engine().operations().statusMessage(),
              localizedCount("%d öğe dosya yöneticisinden eklendi.", 3, 3));
    // The suggestion opens the wizard with one vault per item; no unlock prompt came up for the vault.
    VaultCreationHandoff& handoff = *shell->mainWindowParts().handoff();
    ASSERT_TRUE(waitFor([&] {
        QWidget* modal = QApplication::activeModalWidget();
        return modal && modal->objectName() == QLatin1String("wizard.sheet");
    }));
    EXPECT_EQ(handoff.draft().packagingMode, PackagingMode::batch);
    auto* prompt = find<QLineEdit>(&window, "archive.password");
    EXPECT_TRUE(prompt == nullptr || !prompt->isVisible());
    handoff.cancelPackagingSheet();
}

}  // namespace
}  // namespace nuvra::testing

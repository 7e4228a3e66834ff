// A queued opening replays through the window's unlock prompt, which asks for the password the job never
// kept and starts with the job's own key file.

#include <QFile>

#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Views/Main/MainWindowFixture.h"

namespace nuvra {
namespace {

using testing::MainWindowFixture;

TEST_F(MainWindowFixture, TheReplayOfAnOpeningWithAKeyFileOpensTheVault) {
    MainWindow& w = makeWindow();
    w.show();
    const QString key = QDir(folder()).filePath(QStringLiteral("anahtar.key"));
    QFile keyFile(key);
    ASSERT_TRUE(keyFile.open(QIODevice::WriteOnly));
    keyFile.write("anahtar dosyasının içeriği");
    keyFile.close();
    SingleVaultPackagingRequest sealed = request(
        QStringLiteral("anahtarlı.nv"), {stage(QStringLiteral("anahtarlı"), {{QStringLiteral("a.txt"), "merhaba"}})});
    sealed.keyfileURL = key;
    const QString vault = pack(sealed);

    // The right key file with a wrong password: the job keeps the key file, not the password.
    open(engine(), vault, QStringLiteral("yanlış şifre"), key);
    ASSERT_EQ(engine().recovery().recoveryJobs().size(), 1);
    engine().operations().dismissAlert();

    engine().recovery().runRecoveryQueue();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.opening()->prompt() != nullptr; }, 30'000));
    EXPECT_EQ(w.opening()->pendingArchiveURL(), vault);
    EXPECT_EQ(w.opening()->unlockKeyfile(), key);
    EXPECT_EQ(w.opening()->prompt()->content().keyfileName, QStringLiteral("anahtar.key"));

    w.opening()->prompt()->passwordField()->setText(QStringLiteral("ana şifre"));
    QTest::mouseClick(w.opening()->prompt()->findChild<QPushButton*>(QStringLiteral("archive.unlock")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !engine().operations().isProcessing() && !engine().recovery().isRecoveryQueueRunning(); },
        60'000));
    EXPECT_TRUE(engine().openVault().isPreviewMode())
        << engine().operations().appAlert().value_or(AppAlert{}).message.toStdString();
    EXPECT_EQ(engine().openVault().activeArchiveURL(), vault);
    EXPECT_TRUE(engine().recovery().recoveryJobs().isEmpty()) << "the opening completes the job";
    settle(engine());
}

}  // namespace
}  // namespace nuvra

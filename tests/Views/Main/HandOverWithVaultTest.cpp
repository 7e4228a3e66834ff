// A later launch hands over a vault with other files: the vault's password prompt comes first, and the
// creation wizard the staged files suggest waits until the prompt is done, so the vault's password is
// never typed into a new vault's field. What is handed over waits for a running operation and for the
// recovery queue's run, and its prompt shows its own vault's hint, never the open vault's.

#include <QFileInfo>
#include <QImage>
#include <cerrno>

#include "Core/Date.h"
#include "Core/SystemError.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Engine/Session/SessionController.h"
#include "FileService/ReportFileWriter.h"
#include "Models/VaultComparisonResult.h"
#include "Views/Main/MainWindowAssemblyFixture.h"
#include "Views/Wizard/ArchiveSettingsSheet.h"
#include "Views/Wizard/VaultCreationHandoff.h"
#include "Views/Workspace/ArchiverToolbarContent.h"
#include "Views/Workspace/ArchiverWorkspaceView.h"
#include "support/TestFiles.h"

namespace nuvra {
namespace {

class HandOverWithVault : public testing::MainWindowAssemblyFixture {
protected:
    QString picture(const QString& name) {
        const QString path = QDir(folder()).filePath(name);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // Hands the vault and three other files over as a later launch does; returns the other files, once
    // they are staged and the prompt is up, with no wizard over it.
    QStringList handOver() {
        store().setValue(QStringLiteral("hasCompletedOnboarding"), true);
        window->show();
        const QString vault = makeVault(QStringLiteral("Kasa1.nv"));
        const QString note = QDir(folder()).filePath(QStringLiteral("notlar.md"));
        testsupport::writeFile(note, "# Notlar\n");
        const QStringList others{picture(QStringLiteral("foto1.jpg")), picture(QStringLiteral("yeşil.png")), note};
        window->handOverLocations(QStringList{vault} + others);
        EXPECT_TRUE(QTest::qWaitFor([&] { return engine().creation().stagingURLs() == others; }, 30'000));
        waitForProbes();
        settle();
        PasswordPromptSheet* prompt = window->opening()->prompt();
        EXPECT_TRUE(prompt && prompt->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), prompt);
        EXPECT_EQ(parts->handoff()->wizard(), nullptr) << "the wizard came over the password prompt";
        return others;
    }
};

// `nuvra Kasa1.nv foto1.jpg yeşil.png notlar.md` to a running window: the pictures hold no vault and are
// staged with the note, suggesting one vault each.
TEST_F(HandOverWithVault, ThePromptComesFirstAndTheWizardFollowsOnceItIsCancelled) {
    MainWindowAssembly& a = assemble();
    const QStringList others = handOver();
    ASSERT_FALSE(HasFailure());
    ASSERT_NE(window->opening()->prompt(), nullptr);
    window->opening()->cancelPendingArchive();
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.handoff()->wizard() != nullptr; }, 60'000));
    EXPECT_EQ(a.handoff()->draft().packagingMode, PackagingMode::batch);
    EXPECT_EQ(engine().creation().stagingURLs(), others);
    a.handoff()->cancelPackagingSheet();
}

TEST_F(HandOverWithVault, ThePromptComesFirstAndTheUnlockedVaultLeavesTheFilesStagedWithoutAWizard) {
    MainWindowAssembly& a = assemble();
    const QStringList others = handOver();
    ASSERT_FALSE(HasFailure());
    ASSERT_NE(window->opening()->prompt(), nullptr);
    window->opening()->prompt()->passwordField()->setText(QStringLiteral("ana şifre"));
    window->opening()->unlockPendingArchive();
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine().openVault().isPreviewMode(); }, 60'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine().operations().isProcessing(); }, 60'000));
    settle();
    EXPECT_EQ(a.handoff()->wizard(), nullptr);
    EXPECT_EQ(engine().creation().stagingURLs(), others);
}

// While an operation runs under its progress cover, whatever a later launch hands over waits: files to open (a
// vault among them) and files to stage (the file manager's action) bring up no prompt and no wizard in front of
// the cover; once the operation ends, the vault's prompt comes first and the wizard follows it.
TEST_F(HandOverWithVault, WhatIsHandedOverDuringAnOperationWaitsForItsEnd) {
    MainWindowAssembly& a = assemble();
    store().setValue(QStringLiteral("hasCompletedOnboarding"), true);
    window->show();
    const QString vault = makeVault(QStringLiteral("Kasa1.nv"));
    const QStringList pictures{picture(QStringLiteral("foto1.jpg")), picture(QStringLiteral("yeşil.png"))};
    const QStringList staged{picture(QStringLiteral("foto2.jpg")), picture(QStringLiteral("mavi.png"))};
    const TaskHandle task = engine().runner().begin({QStringLiteral("Kasa hazırlanıyor...")}).task;
    ASSERT_TRUE(engine().runner().isBusy());

    window->handOverLocations(QStringList{vault} + pictures);
    engine().creation().stageHandedOverItems(staged);
    // The file manager's files are staged beside the operation; nothing comes up in front of its cover.
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine().creation().stagingURLs() == staged; }, 30'000));
    waitForProbes();
    settle();
    EXPECT_EQ(window->opening()->prompt(), nullptr) << "the vault's prompt came up in front of the cover";
    EXPECT_EQ(a.handoff()->wizard(), nullptr) << "the wizard came up in front of the cover";

    engine().runner().end(task,
                          OperationEnding::succeeded(QStringLiteral("Kasa hazır."), {OperationSummary::Kind::created}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->opening()->prompt() != nullptr; }, 30'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine().creation().stagingURLs() == staged + pictures; }, 30'000));
    EXPECT_EQ(a.handoff()->wizard(), nullptr) << "the wizard came over the password prompt";
    window->opening()->cancelPendingArchive();
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.handoff()->wizard() != nullptr; }, 10'000));
    a.handoff()->cancelPackagingSheet();
}

// `nuvra Kasa1.nv` while the recovery queue's first of two jobs runs: the hand-over ends the queue's run, so
// no next job starts; once the running job is done, the vault's prompt comes with nothing in front of or
// behind it, and its password opens the vault. The job left over waits for the user.
TEST_F(HandOverWithVault, AVaultHandedOverDuringAQueueRunWaitsForTheRunToEndAndThenOpens) {
    assemble();
    store().setValue(QStringLiteral("hasCompletedOnboarding"), true);
    window->show();
    const QString vault = makeVault(QStringLiteral("Kasa1.nv"));
    ArchiveItem item;
    item.id = item.path = item.name = QStringLiteral("a.txt");
    item.size = 3;
    const VaultComparisonResult comparison({item}, {}, QStringLiteral("A.nv"), QStringLiteral("B.nv"), Date::now());
    const QStringList reports{QDir(folder()).filePath(QStringLiteral("a.md")),
                              QDir(folder()).filePath(QStringLiteral("b.md"))};
    engineHooks().setReportWriteFaults([](ReportFileWriter::Step) { throw SystemError::fromErrno(EIO, "open"); });
    for (const QString& report : reports) {
        engine().health().exportComparisonReport(comparison, report);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !engine().runner().isBusy(); }, 30'000));
    }
    engineHooks().setReportWriteFaults({});
    engine().operations().dismissAlert();
    settle();
    ASSERT_EQ(engine().recovery().recoveryJobs().size(), 2);
    const QString second = engine().recovery().recoveryJobs().at(1)->id();

    engine().recovery().runRecoveryQueue();
    ASSERT_TRUE(engine().runner().isBusy()) << "the first job did not start";
    window->handOverLocations({vault});
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->opening()->prompt() != nullptr; }, 60'000));
    settle();
    EXPECT_FALSE(engine().operations().isProcessing()) << "the prompt came over a job's cover";
    EXPECT_FALSE(engine().recovery().isRecoveryQueueRunning());
    ASSERT_EQ(engine().recovery().recoveryJobs().size(), 1) << "the next job ran while the hand-over waited";
    EXPECT_EQ(engine().recovery().recoveryJobs().first()->id(), second);
    EXPECT_TRUE(QFileInfo::exists(reports.at(0)));
    EXPECT_FALSE(QFileInfo::exists(reports.at(1)));

    window->opening()->prompt()->passwordField()->setText(QStringLiteral("ana şifre"));
    window->opening()->unlockPendingArchive();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine().runner().isBusy(); }, 60'000));
    EXPECT_EQ(engine().openVault().activeArchiveURL(), vault)
        << engine().operations().appAlert().value_or(AppAlert{}).message.toStdString();
    EXPECT_FALSE(engine().operations().appAlert());
    EXPECT_EQ(engine().recovery().recoveryJobs().size(), 1);
    testing::OpeningFixture::settle(engine());
}

// The toolbar and the hero show the open vault's hint, and only its own: a handed-over vault's hint belongs to
// its prompt, whether the prompt came at once or waited under the lock's cover, and goes with it.
TEST_F(HandOverWithVault, TheOpenVaultKeepsItsOwnHintWhileAnotherVaultsPromptShowsItsHint) {
    MainWindowAssembly& a = assemble();
    store().setValue(QStringLiteral("hasCompletedOnboarding"), true);
    window->show();
    SingleVaultPackagingRequest plain = request(
        QStringLiteral("ipuçsuz.nv"), {stage(QStringLiteral("ipuçsuz"), {{QStringLiteral("a.txt"), "merhaba"}})});
    plain.hint = QString();
    const QString opened = pack(plain);
    const QString handed = makeVault(QStringLiteral("ipuçlu.nv"));
    testing::OpeningFixture::open(engine(), opened, QStringLiteral("ana şifre"));
    ASSERT_EQ(engine().openVault().activeArchiveURL(), opened);
    testing::OpeningFixture::settle(engine());
    auto toolbarHint = [&] { return a.workspace()->toolbar()->findChild<QWidget*>(QStringLiteral("main.hintItem")); };

    for (const bool underTheLock : {false, true}) {
        SCOPED_TRACE(underTheLock ? "handed over under the lock, then unlocked" : "handed over");
        if (underTheLock) engine().session().lockByInactivity();
        window->handOverLocations({handed});
        waitForProbes();
        settle();
        ASSERT_NE(window->opening()->prompt(), nullptr);
        EXPECT_FALSE(engine().openVault().loadedSecurityHint());
        if (underTheLock) {
            engine().session().clearInactivityLock();
            ASSERT_TRUE(QTest::qWaitFor([&] { return window->opening()->prompt()->isVisible(); }, 10'000));
        }
        EXPECT_EQ(window->opening()->prompt()->content().hint, QStringLiteral("ipucu"));
        settle();
        EXPECT_FALSE(engine().openVault().loadedSecurityHint());
        EXPECT_EQ(toolbarHint(), nullptr) << "the toolbar shows the other vault's hint";

        QTest::keyClick(window->opening()->prompt(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->opening()->prompt() == nullptr; }, 10'000));
        settle();
        EXPECT_EQ(engine().openVault().activeArchiveURL(), opened);
        EXPECT_FALSE(engine().openVault().loadedSecurityHint());
        EXPECT_EQ(toolbarHint(), nullptr) << "the toolbar kept the other vault's hint";
    }
}

}  // namespace
}  // namespace nuvra

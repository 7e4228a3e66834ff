// A later launch hands over a vault with other files: the vault's password prompt comes first, and the
// creation wizard the staged files suggest waits until the prompt is done, so the vault's password is
// never typed into a new vault's field.

#include <QImage>

#include "Engine/Creation/CreationController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Views/Main/MainWindowAssemblyFixture.h"
#include "Views/Wizard/ArchiveSettingsSheet.h"
#include "Views/Wizard/VaultCreationHandoff.h"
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

}  // namespace
}  // namespace nuvra

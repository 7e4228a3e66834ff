/*
 * Drives the four-step vault creation wizard the way a person would, with typed keys, clicks and
 * queued answers of the file panels, and checks its steps, notices, looks and the way it ends.
 * Each test stages files in the engine and opens the wizard through a VaultCreationHandoff. The
 * wizard's session holds the draft and the current step, and the engine holds the staged and
 * hidden items, so tests change either one and then look at the widgets. Finishing, cancelling or
 * the window's lock ends the wizard, after which the handoff returns null for it. The last test
 * compares whole pages with stored images.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoroTask>
#include <QDateTimeEdit>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include "Core/Localization.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Creation/VaultCreationRules.h"
#include "Engine/Operations/OperationController.h"
#include "Views/Kit/CardFrame.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/Motion.h"
#include "Views/Kit/SecurePasswordField.h"
#include "Views/Kit/SymbolHeading.h"
#include "Views/Kit/SymbolLabel.h"
#include "Views/Kit/SymbolMap.h"
#include "Views/Kit/SymbolTile.h"
#include "Views/Kit/WindowSheets.h"
#include "Views/Wizard/ArchiveSettingsSheet.h"
#include "Views/Wizard/MetadataAuditReportSheet.h"
#include "Views/Wizard/ReviewRows.h"
#include "Views/Wizard/VaultCreationHandoff.h"
#include "Views/Wizard/WizardSession.h"
#include "Views/Wizard/WizardWidgets.h"
#include "Views/support/GoldenImage.h"
#include "Views/support/ShownWindows.h"
#include "Wizard/WizardTestSupport.h"
#include "support/CreationControllerTestPeer.h"

namespace nuvra {
namespace {

using wizardtest::WizardEngineFixture;

// Holds the handoff and reaches the wizard through it afresh each time, because the wizard can
// vanish in the middle of a test. A pointer or session reference taken from it is valid only as
// long as that wizard is open.
class WizardSheetTest : public WizardEngineFixture {
protected:
    template <typename T = QWidget>
    T* find(const char* name) {
        // Null comes back in three cases: the wizard is closed, no child has the name, or the
        // child is not a T. Check the result before using it wherever one of these can happen.
        return handoff->wizard() ? handoff->wizard()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    void openWizard() {
        // Assigning here destroys the handoff of an earlier round, so a test can open one wizard
        // after another in a loop.
        handoff = std::make_unique<VaultCreationHandoff>(controllers(), store(), panels, nullptr);
        handoff->openPackagingSheet();
        // A failed ASSERT leaves only this helper, not the test that called it. Tests that could
        // go on with a null wizard repeat the check themselves.
        ASSERT_NE(handoff->wizard(), nullptr);
        // Qt reports a focus widget only for the active window, and the tests of keyboard focus
        // depend on that.
        QApplication::setActiveWindow(handoff->wizard());
        ASSERT_TRUE(QTest::qWaitForWindowActive(handoff->wizard()));
    }
    ArchiveWizardStep step() { return handoff->wizard()->session().currentStep(); }
    void typePassword(const QString& text) {
        auto* field = find<SecurePasswordField>("wizard.password");
        ASSERT_NE(field, nullptr);
        field->setFocus();
        // Real key events take the way through the field that a person's typing takes. Tests that
        // only need a password in place set it on the session instead.
        QTest::keyClicks(field, text);
    }
    void typeHiddenPassword(const QString& text) {
        auto* field = find<SecurePasswordField>("wizard.hiddenPassword");
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QTest::keyClicks(field, text);
        QApplication::processEvents();
    }
    // Scrolls the shown page so that the named widget is in view.
    void scrollToShow(const char* name) {
        // Each page may have a scroll area of its own; only those on the page now shown are moved.
        for (QScrollArea* area : handoff->wizard()->findChildren<QScrollArea*>())
            if (area->isVisible()) area->ensureWidgetVisible(find(name));
        QApplication::processEvents();
    }
    // The key goes to the wizard itself, whichever field has the focus.
    void pressReturn() { QTest::keyClick(handoff->wizard(), Qt::Key_Return); }
    void finishByKeyboard() { QTest::keyClick(handoff->wizard(), Qt::Key_Return, Qt::ControlModifier); }

    std::unique_ptr<VaultCreationHandoff> handoff;
};

TEST_F(WizardSheetTest, KeyboardWalksTheFourStepsAndControlReturnFinishes) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha")});
    openWizard();
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(find<QToolButton>(QStringLiteral("wizard.step.%1").arg(i).toLatin1()), nullptr);
    // The preset control belongs to the third step, yet it is found while the first is shown: the
    // pages exist from the start. This is why later tests can look at widgets of steps not reached
    // yet.
    EXPECT_NE(find("wizard.preset"), nullptr);
    EXPECT_EQ(step(), ArchiveWizardStep::security);
    // Without a credential Return does not move on.
    pressReturn();
    EXPECT_EQ(step(), ArchiveWizardStep::security);
    EXPECT_FALSE(find<QPushButton>("wizard.next")->isEnabled());
    // Blanks alone do not count as a credential, so the button stays disabled until real text
    // follows.
    typePassword(QStringLiteral("  "));
    EXPECT_FALSE(find<QPushButton>("wizard.next")->isEnabled());
    typePassword(QStringLiteral("dogru at pil"));
    pressReturn();
    EXPECT_EQ(step(), ArchiveWizardStep::advanced);
    EXPECT_TRUE(find<QPushButton>("wizard.back")->isVisible());
    pressReturn();
    EXPECT_EQ(step(), ArchiveWizardStep::appearance);
    // An earlier chip goes back; a later one does nothing.
    find<QToolButton>("wizard.step.3")->click();
    EXPECT_EQ(step(), ArchiveWizardStep::appearance);
    find<QToolButton>("wizard.step.0")->click();
    EXPECT_EQ(step(), ArchiveWizardStep::security);
    // Three steps lead from the first page to the last: security to advanced, advanced to
    // appearance, appearance to review. The password typed earlier is still there, or the first
    // Return would not move on.
    for (int i = 0; i < 3; ++i) pressReturn();
    EXPECT_EQ(step(), ArchiveWizardStep::review);
    EXPECT_FALSE(find<QPushButton>("wizard.next")->isVisible());
    EXPECT_TRUE(find<QPushButton>("wizard.finish")->isEnabled());
    finishByKeyboard();  // the save panel answers "cancelled"
    EXPECT_EQ(handoff->wizard(), nullptr);
    EXPECT_TRUE(handoff->draft().password.isEmpty());  // wiped at the panel's cancel
    EXPECT_FALSE(handoff->isHandingOff());
}

// The copy confirmation is a sheet of the wizard, not a loop of its own: the click returns with it open, and
// the window's lock closes it with the wizard, copying nothing; nor does a refusal copy.
TEST_F(WizardSheetTest, TheCopyConfirmationIsASheetTheLockClosesWithTheWizardCopyingNothing) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha")});
    QWidget host;
    // The lock case closes the wizard through this object, so the wizard has to be opened over the
    // same host window.
    auto* sheets = new WindowSheets(&host);
    host.show();
    for (const bool byLock : {false, true}) {
        SCOPED_TRACE(byLock ? "the lock" : "a refusal");
        handoff = std::make_unique<VaultCreationHandoff>(controllers(), store(), panels, &host);
        handoff->openPackagingSheet();
        ASSERT_NE(handoff->wizard(), nullptr);
        // Generating a password first gives the copy button something to copy.
        find<QToolButton>("wizard.generatePassword")->click();
        find<QToolButton>("wizard.copyPassword")->click();
        auto* confirmation = handoff->wizard()->findChild<QMessageBox*>(QStringLiteral("wizard.copyConfirmation"));
        ASSERT_NE(confirmation, nullptr);
        EXPECT_TRUE(confirmation->isVisible());
        if (byLock) {
            sheets->closeAll();
            QApplication::processEvents();
            // One closeAll has to take down both the wizard and the confirmation lying over it.
            // The draft's password goes with them.
            EXPECT_EQ(handoff->wizard(), nullptr);
            EXPECT_TRUE(testing::windowsShownOver(&host).isEmpty());
            EXPECT_TRUE(handoff->draft().password.isEmpty());
        } else {
            confirmation->reject();
            QApplication::processEvents();
            // Turning down the copy closes the question and leaves the wizard as it was, so this
            // round has to cancel the wizard itself before the next begins.
            ASSERT_NE(handoff->wizard(), nullptr);
            EXPECT_FALSE(handoff->wizard()->session().showCopiedText());
            handoff->cancelPackagingSheet();
        }
    }
}

// The keyboard starts in the field a step is for, so that a person types at once; Return goes on, but on
// the review page only Control+Return finishes: Return pressed once too often creates no vault.
TEST_F(WizardSheetTest, EachStepFocusesItsFirstFieldAndOnlyControlReturnFinishes) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha"), writeFile(QStringLiteral("in/b.txt"), "beta")});
    openWizard();
    const auto focused = [] { return QApplication::focusWidget(); };
    // Two staged items put the mode choice first on the page; the password is still where typing goes.
    EXPECT_EQ(focused(), find("wizard.password"));
    QTest::keyClicks(focused(), QStringLiteral("dogru at pil"));
    EXPECT_TRUE(find<QPushButton>("wizard.next")->isEnabled());
    pressReturn();
    ASSERT_EQ(step(), ArchiveWizardStep::advanced);
    EXPECT_EQ(focused(), find("wizard.hint"));
    pressReturn();
    ASSERT_EQ(step(), ArchiveWizardStep::appearance);
    auto* preset = find("wizard.preset");
    ASSERT_NE(preset, nullptr);
    // The preset control is made of several buttons, so the focus may be on the control or on one
    // of its children.
    EXPECT_TRUE(focused() && (focused() == preset || preset->isAncestorOf(focused())));
    // A chip back to the first step puts the keyboard in the password field again.
    find<QToolButton>("wizard.step.0")->click();
    EXPECT_EQ(focused(), find("wizard.password"));
    for (int i = 0; i < 3; ++i) pressReturn();
    ASSERT_EQ(step(), ArchiveWizardStep::review);
    EXPECT_EQ(focused(), find("wizard.finish"));
    // Nobody chose a mode in this test: two staged items make the wizard start in batch mode. That
    // is also why finishing asks for a folder here, and not for a file name as with a single
    // vault.
    EXPECT_EQ(handoff->wizard()->session().draft().packagingMode, PackagingMode::batch);
    // The finish button has the focus at this point and is still not set off by a plain Return.
    pressReturn();
    ASSERT_NE(handoff->wizard(), nullptr);
    EXPECT_EQ(step(), ArchiveWizardStep::review);
    EXPECT_FALSE(handoff->isHandingOff());
    finishByKeyboard();  // the folder panel answers "cancelled"
    EXPECT_EQ(handoff->wizard(), nullptr);
    EXPECT_FALSE(handoff->isHandingOff());
}

// Batch mode chosen on step one, then hidden files added on step two: only step one can undo it, and the
// review page says so. Return does nothing while the finish button is disabled.
TEST_F(WizardSheetTest, TheReviewNamesSingleVaultAsTheWayOutOfABatchWithHiddenFiles) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha"), writeFile(QStringLiteral("in/b.txt"), "beta")});
    const QString hidden = writeFile(QStringLiteral("in/gizli.txt"), "gizli");
    // The answers of the panels are queued before the click that asks for them:
    // "wizard.addHiddenFiles" takes this one.
    panels.openAnswers.push_back({hidden});
    openWizard();
    WizardSession& session = handoff->wizard()->session();
    ASSERT_EQ(session.draft().packagingMode, PackagingMode::batch);
    typePassword(QStringLiteral("dogru at pil"));
    pressReturn();
    ASSERT_EQ(step(), ArchiveWizardStep::advanced);
    find<QPushButton>("wizard.addHiddenFiles")->click();
    ASSERT_EQ(engine().creation().hiddenStagingURLs(), QStringList{hidden});
    pressReturn();
    pressReturn();
    ASSERT_EQ(step(), ArchiveWizardStep::review);

    const QString wayOut = localized(
        "Toplu mod, gizli bölüm dosyaları veya güvenli notlarla kullanılamaz. 1. adımda \"Tek Kasa\" seçeneğine "
        "geçin.");
    // isVisible() is true only if every parent is shown too, so texts on the other pages do not
    // count. What is gathered is what a person can read on the current page.
    const auto shownNotices = [this] {
        QStringList texts;
        for (QLabel* label : handoff->wizard()->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty()) texts << label->text();
        return texts.join(QLatin1Char('\n'));
    };
    EXPECT_TRUE(shownNotices().contains(wayOut)) << shownNotices().toStdString();
    // The particular reason has to stand alone. The general text about the password setup would
    // send the person to the wrong field.
    EXPECT_FALSE(shownNotices().contains(localized("Parola yapılandırmasında sorun var.")));
    EXPECT_FALSE(find<QPushButton>("wizard.finish")->isEnabled());
    pressReturn();
    EXPECT_EQ(step(), ArchiveWizardStep::review);
    ASSERT_NE(handoff->wizard(), nullptr);

    // The way out: "Tek Kasa" on step one, and the review lets the vault be sealed.
    find<QToolButton>("wizard.step.0")->click();
    auto* mode = find<WizardSegmentedControl>("wizard.mode");
    ASSERT_NE(mode, nullptr);
    // "Tek Kasa" is the first button of the control, as the draft's change to single mode confirms
    // on the next line.
    mode->findChildren<QPushButton*>().first()->click();
    ASSERT_EQ(session.draft().packagingMode, PackagingMode::single);
    for (int i = 0; i < 3; ++i) pressReturn();
    ASSERT_EQ(step(), ArchiveWizardStep::review);
    // The hidden file is still staged at this point; changing the mode was enough to lift the
    // block.
    EXPECT_FALSE(shownNotices().contains(wayOut));
    EXPECT_TRUE(find<QPushButton>("wizard.finish")->isEnabled());
}

// Hidden items are written only with a hidden password: without one the review names them as left out,
// and refuses a vault they would leave empty ("Temizle" clears only the main list).
TEST_F(WizardSheetTest, TheReviewNamesHiddenItemsThatNoHiddenPasswordWillWrite) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha")});
    // The name holds markup characters, so the check below shows that a file name reaches the
    // notice letter for letter, without being escaped or cut.
    const QString hidden = writeFile(QStringLiteral("in/gizli<b>&rapor.txt"), "gizli");
    panels.openAnswers.push_back({hidden});
    openWizard();
    typePassword(QStringLiteral("dogru at pil"));
    pressReturn();
    find<QPushButton>("wizard.addHiddenFiles")->click();
    ASSERT_EQ(engine().creation().hiddenStagingURLs(), QStringList{hidden});
    pressReturn();
    pressReturn();
    ASSERT_EQ(step(), ArchiveWizardStep::review);

    const auto notice = [this] { return find<WizardNoticeBox>("wizard.unwrittenHiddenItems"); };
    const auto noticeText = [&] {
        QStringList texts;
        for (QLabel* label : notice()->findChildren<QLabel*>())
            if (!label->text().isEmpty()) texts << label->text();
        return texts.join(QLatin1Char('\n'));
    };
    ASSERT_NE(notice(), nullptr);
    EXPECT_TRUE(notice()->isVisible());
    EXPECT_TRUE(noticeText().contains(QStringLiteral("gizli<b>&rapor.txt"))) << noticeText().toStdString();
    // The vault can still be made from a.txt, so leaving the hidden item out is a remark and not
    // an error, and finishing stays possible.
    EXPECT_FALSE(notice()->property("isError").toBool());
    EXPECT_TRUE(find<QPushButton>("wizard.finish")->isEnabled());

    // Only the hidden item is left: the vault would hold nothing.
    engine().creation().clearStaging();
    QApplication::processEvents();
    EXPECT_EQ(engine().creation().hiddenStagingURLs(), QStringList{hidden});
    EXPECT_TRUE(notice()->isVisible());
    EXPECT_FALSE(find<QPushButton>("wizard.finish")->isEnabled());
    EXPECT_TRUE(find<WizardNoticeBox>("wizard.reviewProblem")->isVisible());

    // A hidden password writes it: nothing left out, nothing to refuse.
    find<QToolButton>("wizard.step.1")->click();
    typeHiddenPassword(QStringLiteral("gizli parola"));
    pressReturn();
    pressReturn();
    ASSERT_EQ(step(), ArchiveWizardStep::review);
    EXPECT_FALSE(notice()->isVisible());
    EXPECT_TRUE(find<QPushButton>("wizard.finish")->isEnabled());
}

TEST_F(WizardSheetTest, OpeningSeedsFromStoredSettingsWithoutWritingThem) {
    // The settings are stored under their Turkish names. This pair fits no ready-made preset, so
    // the wizard opens with the custom one.
    store().setValue(QStringLiteral("metadataProtectionMode"), QStringLiteral("Kapalı"));
    store().setValue(QStringLiteral("defaultCompression"), QStringLiteral("Maksimum"));
    store().setValue(QStringLiteral("useBiometricUnlock"), true);
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha")});
    openWizard();
    WizardSession& session = handoff->wizard()->session();
    EXPECT_EQ(session.selectedPreset(), VaultPackagingPreset::custom);
    // The seeding goes one way, from the store to the wizard and the engine. Opening must not
    // write a preset's values over what the person had stored.
    EXPECT_EQ(store().textValue(QStringLiteral("metadataProtectionMode")), QStringLiteral("Kapalı"));
    EXPECT_EQ(engine().creation().compressionLevel(), CompressionLevel::max);
    EXPECT_FALSE(session.draft().requireTouchIDForUnlock);
    // Picking a preset applies it, and only then are the settings written.
    auto* preset = find<WizardSegmentedControl>("wizard.preset");
    ASSERT_NE(preset, nullptr);
    // The preset is picked on the session, not on the control. The control's index still has to
    // follow, which shows that it listens to the session.
    session.selectPreset(VaultPackagingPreset::maximumPrivacy);
    EXPECT_EQ(store().textValue(QStringLiteral("metadataProtectionMode")), QStringLiteral("Maksimum"));
    EXPECT_EQ(preset->currentIndex(), 1);
    // Setting one value by hand leaves the picked preset, and the selection falls back to custom.
    session.setCompressionFromControl(CompressionLevel::max);
    EXPECT_EQ(session.selectedPreset(), VaultPackagingPreset::custom);
}

TEST_F(WizardSheetTest, ANewVaultStartsWithoutOwnerConfirmationOrExpiryWhateverTheStoredSwitchSays) {
    const struct {
        const char* name;
        // Three states, as a key that was never stored differs from one stored as false. The empty
        // case removes the key, so that nothing is left over from the round before.
        std::optional<bool> storedBiometricUnlock;
    } cases[] = {{"stored on", true}, {"stored off", false}, {"never stored", std::nullopt}};
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.storedBiometricUnlock) {
            store().setValue(QStringLiteral("useBiometricUnlock"), *c.storedBiometricUnlock);
        } else {
            store().remove(QStringLiteral("useBiometricUnlock"));
        }
        openWizard();
        ASSERT_NE(handoff->wizard(), nullptr);
        const WizardSession& session = handoff->wizard()->session();
        EXPECT_FALSE(session.draft().requireTouchIDForUnlock);
        EXPECT_FALSE(session.draft().enableExpiration);
        EXPECT_EQ(session.selectedPreset(), VaultPackagingPreset::balanced);
        // The stored switch is the settings window's; opening the wizard leaves it as it was.
        EXPECT_EQ(store().boolValue(QStringLiteral("useBiometricUnlock")), c.storedBiometricUnlock);
        handoff->cancelPackagingSheet();
        ASSERT_EQ(handoff->wizard(), nullptr);
    }
}

TEST_F(WizardSheetTest, PastExpiryBlocksFinishingAndIsRefusedAtPackaging) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha")});
    openWizard();
    WizardSession& session = handoff->wizard()->session();
    // With a file staged and a password set, the date is the one thing left that can stop the
    // finish.
    session.setPassword(SecureBytes::copyOf("parola"));
    session.setEnableExpiration(true);
    session.setExpirationDate(Date::now().addingSeconds(-1));
    EXPECT_FALSE(session.canFinish());
    // A finish that comes anyway (the date passed while the wizard stood open) is refused with an alert.
    session.setExpirationDate(Date::now().addingSeconds(1));
    // With the audit switched off, no report sheet comes between the finish and the check of the
    // date.
    store().setValue(QStringLiteral("showMetadataAuditBeforePackaging"), false);
    // A target is ready for the save panel. If the finish went through, a vault would appear at
    // this path, and the last line of the test would notice it.
    panels.saveAnswers.push_back(path(QStringLiteral("out/Kasa.nv")));
    QTest::qWait(1100);
    handoff->finishPackagingSheet(PackagingMode::single);
    ASSERT_TRUE(engine().operations().appAlert().has_value());
    EXPECT_EQ(engine().operations().appAlert()->title, localized(kExpiredDateTitle));
    EXPECT_FALSE(engine().operations().isProcessing());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("out/Kasa.nv"))));
}

TEST_F(WizardSheetTest, HiddenNoticeColourFollowsTheKindInAnyLanguage) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha")});
    openWizard();
    WizardSession& session = handoff->wizard()->session();
    session.setPassword(SecureBytes::copyOf("same"));
    // The two passwords differ only in the blanks around them and count as the same one, which is
    // not allowed.
    session.setHiddenPassword(SecureBytes::copyOf(" same "));
    QList<WizardNoticeBox*> boxes = handoff->wizard()->findChildren<WizardNoticeBox*>();
    int errors = 0;
    // isHidden() tells whether the box itself was hidden, not whether its page is shown. The
    // wizard is still on its first step here, so isVisible() would pass over the notices of the
    // later pages.
    for (WizardNoticeBox* box : boxes)
        if (!box->isHidden() && box->property("isError").toBool()) ++errors;
    // A lower bound, as the same problem may be named on more than one page.
    EXPECT_GE(errors, 1);
    EXPECT_FALSE(session.canFinish());
}

// A hidden password with neither hidden files nor notes: the hidden-volume step says what is missing, in red,
// the review names it, and the wizard cannot finish; a note, or a hidden file, lets it go on.
TEST_F(WizardSheetTest, AHiddenVolumeWithNothingToHoldIsSaidOnItsStep) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha")});
    openWizard();
    WizardSession& session = handoff->wizard()->session();
    session.setPassword(SecureBytes::copyOf("ana parola"));
    session.setHiddenPassword(SecureBytes::copyOf("gizli parola"));
    QApplication::processEvents();
    const QString missing = localized(VaultCreationRules::kEmptyHiddenVolumeMessage);
    const auto redNotices = [this] {
        QStringList texts;
        for (WizardNoticeBox* box : handoff->wizard()->findChildren<WizardNoticeBox*>()) {
            // Only boxes marked as errors are gathered. Since isHidden() looks at the box alone,
            // the notice of the hidden-volume step is found while the first step is on show.
            if (box->isHidden() || !box->property("isError").toBool()) continue;
            for (QLabel* label : box->findChildren<QLabel*>()) texts << label->text();
        }
        return texts.join('\n');
    };
    EXPECT_TRUE(redNotices().contains(missing)) << redNotices().toStdString();
    EXPECT_FALSE(session.canFinish());
    EXPECT_FALSE(find<QPushButton>("wizard.finish")->isEnabled());

    // A note is enough to give the hidden volume a content, without any hidden file. It goes in
    // through the engine, so the wizard has to notice a change made outside its own fields.
    engine().creation().editSecureNotes(QStringLiteral("gizli not"));
    QApplication::processEvents();
    EXPECT_FALSE(redNotices().contains(missing));
    EXPECT_TRUE(session.canFinish());
    EXPECT_TRUE(find<QPushButton>("wizard.finish")->isEnabled());
}

// A notice starts with the kit's symbol (a warning's or an error's), not a character the fonts may lack.
TEST_F(WizardSheetTest, NoticesCarryTheKitSymbolOfTheirKind) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha")});
    openWizard();
    WizardSession& session = handoff->wizard()->session();
    session.setPassword(SecureBytes::copyOf("ana parola"));
    const struct {
        const char* hiddenPassword;
        const char* notes;
        bool isError;
        const char* symbol;
    } cases[] = {
        {"gizli parola", "not", false, "info.circle.fill"},           // hidden volume on, only the notes in it yet
        {"gizli parola", "", true, "exclamationmark.triangle.fill"},  // hidden volume on, nothing to hold
        {" ana parola ", "", true, "exclamationmark.triangle.fill"},  // the same password twice
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hiddenPassword);
        // The notes live in the engine and outlast a round, so each case sets them, the empty ones
        // too. Otherwise "not" from the first case would still fill the hidden volume in the
        // second.
        engine().creation().editSecureNotes(QString::fromUtf8(c.notes));
        session.setHiddenPassword(SecureBytes::copyOf(c.hiddenPassword));
        QApplication::processEvents();
        int shown = 0;
        for (WizardNoticeBox* box : handoff->wizard()->findChildren<WizardNoticeBox*>()) {
            if (box->isHidden()) continue;
            QList<QLabel*> texts = box->findChildren<QLabel*>();
            // findChildren does not return the box itself, so its own text is added in case the
            // box is a label.
            if (auto* self = qobject_cast<QLabel*>(box)) texts.append(self);
            for (QLabel* text : texts) {
                EXPECT_FALSE(text->text().contains(QChar(0x24D8))) << text->text().toStdString();
                EXPECT_FALSE(text->text().contains(QChar(0x26A0))) << text->text().toStdString();
            }
            // The check for typed characters above covers the boxes of both kinds; the symbol is
            // compared only for the kind this case is about.
            if (box->property("isError").toBool() != c.isError) continue;
            ++shown;
            auto* symbol = box->findChild<SymbolLabel*>();
            ASSERT_NE(symbol, nullptr);
            EXPECT_EQ(symbol->symbol(), QString::fromLatin1(c.symbol));
            EXPECT_FALSE(symbol->pixmap().isNull());
        }
        // Without this a case in which no fitting box appears would pass, as the loop would have
        // compared nothing.
        EXPECT_GE(shown, 1);
    }
}

TEST_F(WizardSheetTest, HiddenItemsEachHaveTheirSymbolAndRemoveButton) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha")});
    const QString folder = path(QStringLiteral("in/gizli"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = writeFile(QStringLiteral("in/not.txt"), "gizli");
    // The peer puts the items in directly, so no panel has to be answered, and a folder and a file
    // can be there together.
    nuvra::testing::CreationControllerTestPeer::setHiddenStagingURLs(engine().creation(), QStringList{folder, file});
    openWizard();
    typePassword(QStringLiteral("parola 123"));
    handoff->wizard()->session().goForward();
    QApplication::processEvents();
    ASSERT_EQ(step(), ArchiveWizardStep::advanced);
    auto* hiddenPassword = find<SecurePasswordField>("wizard.hiddenPassword");
    ASSERT_NE(hiddenPassword, nullptr);
    hiddenPassword->setFocus();
    QTest::keyClicks(hiddenPassword, QStringLiteral("gizli 456"));
    QApplication::processEvents();

    // Rows of earlier drawings are hidden at once and deleted later.
    const auto shownRows = [this] {
        QList<QWidget*> rows;
        for (QWidget* row : handoff->wizard()->findChildren<QWidget*>(QStringLiteral("wizard.hiddenRow")))
            if (!row->isHidden()) rows << row;
        return rows;
    };
    const QList<QWidget*> rows = shownRows();
    ASSERT_EQ(rows.size(), 2);
    // The symbol and its tint depend on what the path is: a folder gets the folder symbol, a file
    // the document. The rows keep the order of the hidden list.
    const struct {
        const char* symbol;
        ColorRole tint;
        QString name;
    } expected[] = {{"folder.fill", ColorRole::blue, QStringLiteral("gizli")},
                    {"doc.fill", ColorRole::secondaryText, QStringLiteral("not.txt")}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        auto* symbol = rows[i]->findChild<SymbolLabel*>(QStringLiteral("wizard.hiddenRow.symbol"));
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->symbol(), QString::fromLatin1(expected[i].symbol));
        // A symbol's name alone draws nothing; it has to be known to the kit's map.
        EXPECT_TRUE(SymbolMap::contains(symbol->symbol()));
        auto* remove = rows[i]->findChild<QToolButton*>(QStringLiteral("wizard.hiddenRow.remove"));
        ASSERT_NE(remove, nullptr);
        EXPECT_TRUE(remove->isVisible());
        // The name of the item is part of the button's accessible name, so a screen reader can
        // tell the rows apart: "not.txt öğesini kaldır" for the second.
        EXPECT_EQ(remove->accessibleName(), expected[i].name + QStringLiteral(" öğesini kaldır"));
    }
    // The second row's button takes out only its own item.
    rows[1]->findChild<QToolButton*>(QStringLiteral("wizard.hiddenRow.remove"))->click();
    QApplication::processEvents();
    EXPECT_EQ(engine().creation().hiddenStagingURLs(), QStringList{folder});
    EXPECT_EQ(shownRows().size(), 1);

    // The expiry date is labelled and shows the hour and minute.
    auto* expiry = find<QCheckBox>("wizard.expiry");
    ASSERT_NE(expiry, nullptr);
    // The date and its label are looked at after the box is ticked, as they belong to an expiry
    // that is switched on.
    expiry->click();
    QApplication::processEvents();
    auto* label = find<QLabel>("wizard.expiryDateLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), QStringLiteral("İmha Tarihi"));
    auto* date = find<QDateTimeEdit>("wizard.expiryDate");
    ASSERT_NE(date, nullptr);
    EXPECT_TRUE(date->displayFormat().contains(QStringLiteral("HH:mm")));
}

TEST_F(WizardSheetTest, TitlesReviewRowsAndBoxesWearTheirSymbolsAndTints) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha")});
    openWizard();
    WizardSession& session = handoff->wizard()->session();
    const auto shown = [](QWidget* parent, const QString& name) {
        QList<QWidget*> found;
        for (QWidget* child : parent->findChildren<QWidget*>(name))
            if (!child->isHidden()) found << child;
        return found;
    };

    // Each page's title: its symbol before its text.
    const struct {
        ArchiveWizardStep step;
        const char* symbol;
        const char* title;
    } titles[] = {{ArchiveWizardStep::security, "lock.fill", "1. Ana Güvenlik"},
                  {ArchiveWizardStep::advanced, "eye.slash.fill", "2. Gelişmiş Güvenlik"},
                  {ArchiveWizardStep::appearance, "archivebox.fill", "3. Paketleme Ayarları"},
                  {ArchiveWizardStep::review, "checkmark.seal.fill", "4. Son Kontrol"}};
    for (const auto& title : titles) {
        SCOPED_TRACE(title.title);
        // The object name ends in the number of the step in ArchiveWizardStep, so the names move
        // with the enum if its order changes. All four titles are read while the first page is
        // shown.
        auto* heading =
            handoff->wizard()->findChild<SymbolHeading*>(QStringLiteral("wizard.pageTitle.%1").arg(int(title.step)));
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->symbol(), QString::fromLatin1(title.symbol));
        EXPECT_TRUE(SymbolMap::contains(heading->symbol()));
        EXPECT_EQ(heading->text(), QString::fromUtf8(title.title));
    }

    // The hidden volume sits in its purple box, the box of its files within it.
    typePassword(QStringLiteral("parola 123"));
    session.goForward();
    QApplication::processEvents();
    // The hidden password comes before the checks of the box, since the hidden volume is switched
    // on by typing one.
    typeHiddenPassword(QStringLiteral("gizli"));
    auto* hiddenPassword = find<SecurePasswordField>("wizard.hiddenPassword");
    auto* section = find<CardFrame>("wizard.hiddenVolumeSection");
    auto* filesBox = find<CardFrame>("wizard.hiddenFilesBox");
    ASSERT_NE(section, nullptr);
    ASSERT_NE(filesBox, nullptr);
    EXPECT_EQ(section->cardTint(), ColorRole::purple);
    EXPECT_EQ(filesBox->cardTint(), ColorRole::purple);
    EXPECT_TRUE(section->isAncestorOf(hiddenPassword));
    EXPECT_TRUE(section->isAncestorOf(filesBox));
    EXPECT_TRUE(filesBox->isVisible());
    auto* sectionTitle = section->findChild<SymbolHeading*>();
    ASSERT_NE(sectionTitle, nullptr);
    EXPECT_EQ(sectionTitle->symbol(), QStringLiteral("eye.slash.fill"));
    EXPECT_EQ(sectionTitle->text(), QStringLiteral("Gizli Bölüm (ayrı erişim)"));

    // The review: one row a setting, each with its symbol, on one card; the overview on its green card.
    session.goForward();
    session.goForward();
    QApplication::processEvents();
    ASSERT_EQ(step(), ArchiveWizardStep::review);
    auto* card = find<CardFrame>("wizard.reviewRows");
    ASSERT_NE(card, nullptr);
    // The expected rows are worked out from the live session. A new setting in reviewSummaryRows
    // then needs no change here, but the card has to show the same rows in the same order.
    const std::vector<ReviewRow> expected =
        reviewSummaryRows(session.draft(), session.context(), session.selectedPreset());
    const QList<QWidget*> rows = shown(card, QStringLiteral("wizard.reviewRow"));
    ASSERT_EQ(size_t(rows.size()), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].title.toStdString());
        auto* symbol = rows[qsizetype(i)]->findChild<SymbolLabel*>();
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->symbol(), expected[i].symbol);
        EXPECT_TRUE(SymbolMap::contains(symbol->symbol()));
        // A role is turned into a colour with a palette, so the comparison uses the palette of the
        // symbol itself.
        EXPECT_EQ(symbol->tintColor(), kitColor(ColorRole::accent, symbol->palette()));
        auto* value = rows[qsizetype(i)]->findChild<ElidedLabel*>();
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->text(), expected[i].value);
    }
    auto* overview = find<CardFrame>("wizard.securityOverview");
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(overview->cardTint(), ColorRole::green);
    const QList<SymbolHeading*> lines = overview->findChildren<SymbolHeading*>();
    const QStringList items = securityOverviewItems(session.context(), session.selectedPreset());
    // One heading more than there are items: the first is the title of the card, so item i stands
    // at line i + 1.
    ASSERT_EQ(lines.size(), items.size() + 1);
    EXPECT_EQ(lines[0]->symbol(), QStringLiteral("shield.lefthalf.filled"));
    EXPECT_EQ(lines[0]->text(), QStringLiteral("Güvenlik Özeti"));
    for (qsizetype i = 0; i < items.size(); ++i) {
        EXPECT_EQ(lines[i + 1]->symbol(), QStringLiteral("checkmark.circle.fill"));
        EXPECT_EQ(lines[i + 1]->text(), items[i]);
    }
    // Symbols are drawn, never typed as characters the fonts may lack.
    for (QLabel* label : overview->findChildren<QLabel*>()) EXPECT_FALSE(label->text().contains(QChar(0x2713)));
}

TEST_F(WizardSheetTest, PageChangesEaseOnlyWithAnimationsOn) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha")});
    for (bool animated : {true, false}) {
        SCOPED_TRACE(animated);
        // Stored before the wizard opens, so the whole round runs under this setting.
        store().setValue(QStringLiteral("showAnimations"), animated);
        openWizard();
        ArchiveSettingsSheet* sheet = handoff->wizard();
        typePassword(QStringLiteral("parola 123"));
        sheet->session().goForward();
        QApplication::processEvents();
        // The page is the new one at once; only the picture of the old one fades.
        EXPECT_EQ(step(), ArchiveWizardStep::advanced);
        EXPECT_TRUE(find("wizard.hiddenPassword")->isVisible());
        // The chips' round badges: a checkmark for the step done, the number for the others.
        const QStringList badges = {"checkmark", "2", "3", "4"};
        for (int i = 0; i < 4; ++i) {
            auto* chip = find<QToolButton>(QStringLiteral("wizard.step.%1").arg(i).toLatin1());
            ASSERT_NE(chip, nullptr);
            EXPECT_EQ(chip->property("badge").toString(), badges[i]);
            EXPECT_FALSE(chip->icon().isNull());
        }
        auto* headerIcon = find<SymbolTile>("wizard.headerIcon");
        ASSERT_NE(headerIcon, nullptr);
        EXPECT_EQ(headerIcon->size(), QSize(52, 52));
        EXPECT_FALSE(find<QPushButton>("wizard.finish")->icon().isNull());
        // The animation is found by its object name. With animations off there must be none at
        // all, not merely one of no length.
        auto* fade = sheet->findChild<QPropertyAnimation*>(QString::fromLatin1(kMotionFadeName));
        if (animated) {
            ASSERT_NE(fade, nullptr);
            EXPECT_EQ(fade->duration(), 200);
            EXPECT_EQ(fade->easingCurve().type(), QEasingCurve::InOutQuad);
        } else {
            EXPECT_EQ(fade, nullptr);
        }
        // Destroying the handoff takes the wizard down with its animation, so the second round
        // cannot find a fade left by the first.
        handoff.reset();
    }
}

TEST_F(WizardSheetTest, GoldensOfEachStepAndOfTheAuditSheet) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha"), writeFile(QStringLiteral("in/b.txt"), "beta")});
    openWizard();
    ArchiveSettingsSheet* sheet = handoff->wizard();
    // A steady text cursor: a blinking one could be caught in either phase.
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    typePassword(QStringLiteral("parola 123"));  // typed, as the field shows only what it was given
    testing::prepareForScreenshot(*sheet, QSize(660, 580));
    // The picture is taken before the step forward, so the number in each name is the step shown:
    // "Wizard/step_0" is the first page. The fourth goForward comes on the last page, and the
    // review is still the page looked at afterwards.
    for (const char* name : {"Wizard/step_0", "Wizard/step_1", "Wizard/step_2", "Wizard/step_3"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(testing::matchesGolden(*sheet, QString::fromLatin1(name)));
        sheet->session().goForward();
        QApplication::processEvents();
    }
    // The end of the review: the overview's green card.
    ASSERT_NE(find("wizard.securityOverview"), nullptr);
    // The overview lies below the visible part of the review at this window size, so it gets a
    // picture of its own after scrolling.
    scrollToShow("wizard.securityOverview");
    EXPECT_MATCHES_GOLDEN(*sheet, "Wizard/step_3_end");
    // The hidden volume's purple box with the box of its files.
    const QString folder = path(QStringLiteral("in/gizli"));
    ASSERT_TRUE(QDir().mkpath(folder));
    nuvra::testing::CreationControllerTestPeer::setHiddenStagingURLs(
        engine().creation(), QStringList{folder, writeFile(QStringLiteral("in/not.txt"), "gizli")});
    // Two steps back lead from the review to the step of the hidden volume. The hidden items were
    // put in just before, so the page is drawn with them.
    sheet->session().goBack();
    sheet->session().goBack();
    QApplication::processEvents();
    typeHiddenPassword(QStringLiteral("gizli"));
    scrollToShow("wizard.hiddenFilesBox");
    EXPECT_MATCHES_GOLDEN(*sheet, "Wizard/step_1_hidden");
    // The flash time belongs to the whole application, so the value read at the start is put back
    // for the tests that follow.
    QApplication::setCursorFlashTime(flashTime);
    // The audit sheet draws whatever report it is given. One made by hand keeps the picture the
    // same on each run, with one entry for an image and one for a sidecar file, each with its own
    // kind of finding.
    MetadataAuditReport report;
    report.scannedFileCount = 4;
    report.mode = MetadataProtectionMode::aggressive;
    report.entries = {
        {QStringLiteral("/photos/tatil.jpg"),
         QStringLiteral("Görsel"),
         {QStringLiteral("EXIF"), QStringLiteral("GPS")},
         QStringLiteral(
             "Görsel yeniden işlenerek EXIF, GPS, XMP, ICC profili ve gömülü küçük resim kayıtları temizlenecek.")},
        {QStringLiteral("/photos/tatil.xmp"),
         QStringLiteral("Yan Dosya"),
         {QStringLiteral("Üst Veri Yan Dosyası")},
         QStringLiteral("Bu üst veri yan dosyası arşive dahil edilmeyecek.")}};
    MetadataAuditReportSheet audit(report);
    testing::prepareForScreenshot(audit, QSize(700, 560));
    EXPECT_MATCHES_GOLDEN(audit, "Wizard/audit_sheet");
}

}  // namespace
}  // namespace nuvra

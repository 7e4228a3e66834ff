#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoroTask>
#include <QDateTimeEdit>
#include <QDir>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "Core/Localization.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Operations/OperationController.h"
#include "support/CreationControllerTestPeer.h"
#include "Views/Wizard/ArchiveSettingsSheet.h"
#include "Views/Wizard/MetadataAuditReportSheet.h"
#include "Views/Kit/Motion.h"
#include "Views/Kit/SecurePasswordField.h"
#include "Views/Kit/SymbolLabel.h"
#include "Views/Kit/SymbolMap.h"
#include "Views/Kit/SymbolTile.h"
#include "Views/Wizard/VaultCreationHandoff.h"
#include "Views/Wizard/WizardSession.h"
#include "Views/Wizard/WizardWidgets.h"
#include "Views/support/GoldenImage.h"
#include "Wizard/WizardTestSupport.h"

namespace nuvra {
namespace {

using wizardtest::WizardEngineFixture;

class WizardSheetTest : public WizardEngineFixture {
protected:
    template <typename T = QWidget>
    T* find(const char* name) {
        return handoff->wizard() ? handoff->wizard()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    void openWizard() {
        handoff = std::make_unique<VaultCreationHandoff>(controllers(), store(), panels, nullptr);
        handoff->openPackagingSheet();
        ASSERT_NE(handoff->wizard(), nullptr);
        QApplication::setActiveWindow(handoff->wizard());
        ASSERT_TRUE(QTest::qWaitForWindowActive(handoff->wizard()));
    }
    ArchiveWizardStep step() { return handoff->wizard()->session().currentStep(); }
    void typePassword(const QString& text) {
        auto* field = find<SecurePasswordField>("wizard.password");
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QTest::keyClicks(field, text);
    }
    void pressReturn() { QTest::keyClick(handoff->wizard(), Qt::Key_Return); }
    void finishByKeyboard() { QTest::keyClick(handoff->wizard(), Qt::Key_Return, Qt::ControlModifier); }

    std::unique_ptr<VaultCreationHandoff> handoff;
};

TEST_F(WizardSheetTest, KeyboardWalksTheFourStepsAndControlReturnFinishes) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha")});
    openWizard();
    for (int i = 0; i < 4; ++i) EXPECT_NE(find<QToolButton>(QStringLiteral("wizard.step.%1").arg(i).toLatin1()), nullptr);
    EXPECT_NE(find("wizard.preset"), nullptr);
    EXPECT_EQ(step(), ArchiveWizardStep::security);
    // Without a credential Return does not move on.
    pressReturn();
    EXPECT_EQ(step(), ArchiveWizardStep::security);
    EXPECT_FALSE(find<QPushButton>("wizard.next")->isEnabled());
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
    for (int i = 0; i < 3; ++i) pressReturn();
    EXPECT_EQ(step(), ArchiveWizardStep::review);
    EXPECT_FALSE(find<QPushButton>("wizard.next")->isVisible());
    EXPECT_TRUE(find<QPushButton>("wizard.finish")->isEnabled());
    finishByKeyboard();  // the save panel answers "cancelled"
    EXPECT_EQ(handoff->wizard(), nullptr);
    EXPECT_TRUE(handoff->draft().password.isEmpty());  // wiped at the panel's cancel
    EXPECT_FALSE(handoff->isHandingOff());
}

// The keyboard starts in the field a step is for, so that a person types at once; Return goes on, and on
// the review page finishes where the finish button is enabled.
TEST_F(WizardSheetTest, EachStepFocusesItsFirstFieldAndReturnFinishesWhereFinishingIsAllowed) {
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
    EXPECT_TRUE(focused() && (focused() == preset || preset->isAncestorOf(focused())));
    // A chip back to the first step puts the keyboard in the password field again.
    find<QToolButton>("wizard.step.0")->click();
    EXPECT_EQ(focused(), find("wizard.password"));
    for (int i = 0; i < 3; ++i) pressReturn();
    ASSERT_EQ(step(), ArchiveWizardStep::review);
    EXPECT_EQ(focused(), find("wizard.finish"));
    EXPECT_EQ(handoff->wizard()->session().draft().packagingMode, PackagingMode::batch);
    pressReturn();  // the folder panel answers "cancelled"
    EXPECT_EQ(handoff->wizard(), nullptr);
    EXPECT_FALSE(handoff->isHandingOff());
}

// Batch mode chosen on step one, then hidden files added on step two: only step one can undo it, and the
// review page says so. Return does nothing while the finish button is disabled.
TEST_F(WizardSheetTest, TheReviewNamesSingleVaultAsTheWayOutOfABatchWithHiddenFiles) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha"), writeFile(QStringLiteral("in/b.txt"), "beta")});
    const QString hidden = writeFile(QStringLiteral("in/gizli.txt"), "gizli");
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
        "Toplu mod, gizli bölüm dosyaları veya güvenli notlarla kullanılamaz. 1. adımda \"Tek Kasa\" seçeneğine geçin.");
    const auto shownNotices = [this] {
        QStringList texts;
        for (QLabel* label : handoff->wizard()->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty()) texts << label->text();
        return texts.join(QLatin1Char('\n'));
    };
    EXPECT_TRUE(shownNotices().contains(wayOut)) << shownNotices().toStdString();
    EXPECT_FALSE(shownNotices().contains(localized("Parola yapılandırmasında sorun var.")));
    EXPECT_FALSE(find<QPushButton>("wizard.finish")->isEnabled());
    pressReturn();
    EXPECT_EQ(step(), ArchiveWizardStep::review);
    ASSERT_NE(handoff->wizard(), nullptr);

    // The way out: "Tek Kasa" on step one, and the review lets the vault be sealed.
    find<QToolButton>("wizard.step.0")->click();
    auto* mode = find<WizardSegmentedControl>("wizard.mode");
    ASSERT_NE(mode, nullptr);
    mode->findChildren<QPushButton*>().first()->click();
    ASSERT_EQ(session.draft().packagingMode, PackagingMode::single);
    for (int i = 0; i < 3; ++i) pressReturn();
    ASSERT_EQ(step(), ArchiveWizardStep::review);
    EXPECT_FALSE(shownNotices().contains(wayOut));
    EXPECT_TRUE(find<QPushButton>("wizard.finish")->isEnabled());
}

TEST_F(WizardSheetTest, OpeningSeedsFromStoredSettingsWithoutWritingThem) {
    store().setValue(QStringLiteral("metadataProtectionMode"), QStringLiteral("Kapalı"));
    store().setValue(QStringLiteral("defaultCompression"), QStringLiteral("Maksimum"));
    store().setValue(QStringLiteral("useBiometricUnlock"), true);
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha")});
    openWizard();
    WizardSession& session = handoff->wizard()->session();
    EXPECT_EQ(session.selectedPreset(), VaultPackagingPreset::custom);
    EXPECT_EQ(store().textValue(QStringLiteral("metadataProtectionMode")), QStringLiteral("Kapalı"));
    EXPECT_EQ(engine().creation().compressionLevel(), CompressionLevel::max);
    EXPECT_FALSE(session.draft().requireTouchIDForUnlock);
    // Picking a preset applies it, and only then are the settings written.
    auto* preset = find<WizardSegmentedControl>("wizard.preset");
    ASSERT_NE(preset, nullptr);
    session.selectPreset(VaultPackagingPreset::maximumPrivacy);
    EXPECT_EQ(store().textValue(QStringLiteral("metadataProtectionMode")), QStringLiteral("Maksimum"));
    EXPECT_EQ(preset->currentIndex(), 1);
    session.setCompressionFromControl(CompressionLevel::max);
    EXPECT_EQ(session.selectedPreset(), VaultPackagingPreset::custom);
}

TEST_F(WizardSheetTest, ANewVaultStartsWithoutOwnerConfirmationOrExpiryWhateverTheStoredSwitchSays) {
    const struct {
        const char* name;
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
    session.setPassword(SecureBytes::copyOf("parola"));
    session.setEnableExpiration(true);
    session.setExpirationDate(Date::now().addingSeconds(-1));
    EXPECT_FALSE(session.canFinish());
    // A finish that comes anyway (the date passed while the wizard stood open) is refused with an alert.
    session.setExpirationDate(Date::now().addingSeconds(1));
    store().setValue(QStringLiteral("showMetadataAuditBeforePackaging"), false);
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
    session.setHiddenPassword(SecureBytes::copyOf(" same "));
    QList<WizardNoticeBox*> boxes = handoff->wizard()->findChildren<WizardNoticeBox*>();
    int errors = 0;
    for (WizardNoticeBox* box : boxes)
        if (!box->isHidden() && box->property("isError").toBool()) ++errors;
    EXPECT_GE(errors, 1);
    EXPECT_FALSE(session.canFinish());
}

TEST_F(WizardSheetTest, HiddenItemsEachHaveTheirSymbolAndRemoveButton) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha")});
    const QString folder = path(QStringLiteral("in/gizli"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = writeFile(QStringLiteral("in/not.txt"), "gizli");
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
        EXPECT_TRUE(SymbolMap::contains(symbol->symbol()));
        auto* remove = rows[i]->findChild<QToolButton*>(QStringLiteral("wizard.hiddenRow.remove"));
        ASSERT_NE(remove, nullptr);
        EXPECT_TRUE(remove->isVisible());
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

TEST_F(WizardSheetTest, PageChangesEaseOnlyWithAnimationsOn) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha")});
    for (bool animated : {true, false}) {
        SCOPED_TRACE(animated);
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
        auto* fade = sheet->findChild<QPropertyAnimation*>(QString::fromLatin1(kMotionFadeName));
        if (animated) {
            ASSERT_NE(fade, nullptr);
            EXPECT_EQ(fade->duration(), 200);
            EXPECT_EQ(fade->easingCurve().type(), QEasingCurve::InOutQuad);
        } else {
            EXPECT_EQ(fade, nullptr);
        }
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
    for (const char* name : {"Wizard/step_0", "Wizard/step_1", "Wizard/step_2", "Wizard/step_3"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(testing::matchesGolden(*sheet, QString::fromLatin1(name)));
        sheet->session().goForward();
        QApplication::processEvents();
    }
    QApplication::setCursorFlashTime(flashTime);
    MetadataAuditReport report;
    report.scannedFileCount = 4;
    report.mode = MetadataProtectionMode::aggressive;
    report.entries = {{QStringLiteral("/photos/tatil.jpg"), QStringLiteral("Görsel"), {QStringLiteral("EXIF"), QStringLiteral("GPS")},
                       QStringLiteral("Görsel yeniden işlenerek EXIF, GPS, XMP, ICC profili ve gömülü küçük resim kayıtları temizlenecek.")},
                      {QStringLiteral("/photos/tatil.xmp"), QStringLiteral("Yan Dosya"), {QStringLiteral("Üst Veri Yan Dosyası")},
                       QStringLiteral("Bu üst veri yan dosyası arşive dahil edilmeyecek.")}};
    MetadataAuditReportSheet audit(report);
    testing::prepareForScreenshot(audit, QSize(700, 560));
    EXPECT_MATCHES_GOLDEN(audit, "Wizard/audit_sheet");
}

}  // namespace
}  // namespace nuvra

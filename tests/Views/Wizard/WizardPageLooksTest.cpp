// How the wizard's frame and pages look on screen: the step bar, the cards and symbols of the pages, and
// captions that keep to one line where they have the room.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "Core/Localization.h"
#include "Views/Kit/CardFrame.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/Motion.h"
#include "Views/Kit/SecurePasswordField.h"
#include "Views/Kit/SymbolHeading.h"
#include "Views/Kit/SymbolLabel.h"
#include "Views/Kit/SymbolMap.h"
#include "Views/Wizard/ArchiveSettingsSheet.h"
#include "Views/Wizard/VaultCreationHandoff.h"
#include "Views/Wizard/WizardRules.h"
#include "Views/Wizard/WizardSession.h"
#include "Views/support/GoldenImage.h"
#include "Wizard/WizardTestSupport.h"
#include "support/CreationControllerTestPeer.h"
#include "support/EnglishStringTable.h"

namespace nuvra {
namespace {

// How far apart two colours are: the largest difference of a channel.
int colourGap(QColor a, QColor b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// Characters the bundled fonts may lack or that stand in for the kit's symbols.
const QList<QChar> kGlyphsForSymbols = {QChar(0x2713), QChar(0x26A0), QChar(0x2298), QChar(0x2715), QChar(0x24D8)};

class WizardPageLooksTest : public wizardtest::WizardEngineFixture {
protected:
    void openWizard() {
        handoff = std::make_unique<VaultCreationHandoff>(controllers(), store(), panels, nullptr);
        handoff->openPackagingSheet();
        ASSERT_NE(handoff->wizard(), nullptr);
        testing::prepareForScreenshot(*handoff->wizard(), QSize(660, 580));
    }
    ArchiveSettingsSheet& sheet() { return *handoff->wizard(); }
    WizardSession& session() { return sheet().session(); }
    template <typename T = QWidget>
    T* find(const QString& name) {
        return sheet().findChild<T*>(name);
    }
    void goTo(ArchiveWizardStep step) {
        while (session().currentStep() < step) session().goForward();
        while (session().currentStep() > step) session().goBack();
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // The sheet's picture, and a point of a child in it.
    QImage picture() {
        settleMotion(sheet());
        QImage shot = sheet().grab().toImage();
        shot.setDevicePixelRatio(1.0);
        return shot;
    }
    QColor pixelOf(const QImage& shot, QWidget* child, QPoint at) {
        return shot.pixelColor(child->mapTo(&sheet(), at));
    }
    // The labels shown on the current page.
    QStringList shownTexts() {
        QStringList texts;
        for (QLabel* label : sheet().findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty()) texts << label->text();
        for (QToolButton* button : sheet().findChildren<QToolButton*>())
            if (button->isVisible() && !button->text().isEmpty()) texts << button->text();
        return texts;
    }
    void expectNoGlyphsForSymbols() {
        for (const QString& text : shownTexts())
            for (QChar glyph : kGlyphsForSymbols) EXPECT_FALSE(text.contains(glyph)) << text.toStdString();
    }
    // The shown label that reads `text`.
    QLabel* shownLabel(const QString& text) {
        for (QLabel* label : sheet().findChildren<QLabel*>())
            if (label->isVisible() && label->text() == text) return label;
        return nullptr;
    }
    // The colour of the most opaque point of a button's symbol.
    static QColor symbolColour(const QAbstractButton& button) {
        const QImage image = button.icon().pixmap(button.iconSize()).toImage();
        QColor best(Qt::transparent);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).alpha() > best.alpha()) best = image.pixelColor(x, y);
        return best;
    }
    // The hairlines between the sections of a page.
    int dividersOn(const char* pageTitle) {
        QWidget* title = find(QString::fromLatin1(pageTitle));
        if (!title) return -1;
        int count = 0;
        for (QFrame* frame : title->parentWidget()->findChildren<QFrame*>(Qt::FindDirectChildrenOnly))
            if (frame->frameShape() == QFrame::HLine && frame->isVisible()) ++count;
        return count;
    }

    std::unique_ptr<VaultCreationHandoff> handoff;
};

// The current step's chip stands on a capsule washed in the accent colour, the others on nothing; the
// connectors between the chips show.
TEST_F(WizardPageLooksTest, TheCurrentStepWearsTheAccentCapsuleAndTheConnectorsShow) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha")});
    openWizard();
    session().setPassword(SecureBytes::copyOf("parola 123"));
    goTo(ArchiveWizardStep::appearance);
    const QImage shot = picture();
    const QColor window = sheet().palette().color(QPalette::Window);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto* chip = find<QToolButton>(QStringLiteral("wizard.step.%1").arg(i));
        ASSERT_NE(chip, nullptr);
        // The capsule's end, beyond the title: the wash, or the window behind a chip without one.
        const QColor end = pixelOf(shot, chip, QPoint(chip->width() - 4, chip->height() / 2));
        if (i == 2) {
            EXPECT_GE(colourGap(end, window), 8) << end.name().toStdString();
            EXPECT_GT(end.blue(), end.red()) << "an accent wash, not a grey button: " << end.name().toStdString();
        } else {
            EXPECT_LE(colourGap(end, window), 2) << end.name().toStdString();
        }
    }
    QList<QWidget*> connectors = sheet().findChildren<QWidget*>(QStringLiteral("wizard.stepConnector"));
    ASSERT_EQ(connectors.size(), 3);
    for (QWidget* connector : connectors) {
        EXPECT_GE(connector->width(), 4);
        EXPECT_LE(connector->width(), 20);
        const QColor line = pixelOf(shot, connector, QPoint(connector->width() / 2, 0));
        EXPECT_GE(colourGap(line, window), 10) << line.name().toStdString();
    }
}

// The password sits on its card; the footnote has its information symbol; the strength reads with the
// kit's warning or check mark, never a typed glyph.
TEST_F(WizardPageLooksTest, ThePasswordHasItsCardAndTheStrengthItsSymbol) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha")});
    openWizard();
    auto* card = find<CardFrame>(QStringLiteral("wizard.passwordSection"));
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->cardTint().has_value());
    EXPECT_TRUE(card->isAncestorOf(find(QStringLiteral("wizard.password"))));
    const QMargins padding = card->body()->contentsMargins();
    EXPECT_EQ(padding, QMargins(14, 14, 14, 14));
    EXPECT_EQ(card->body()->spacing(), 8);

    // "Anahtar Dosya Seç" keeps its label clear of its border.
    auto* chooseKey = find<QPushButton>(QStringLiteral("wizard.chooseKeyfile"));
    ASSERT_NE(chooseKey, nullptr);
    EXPECT_GE(chooseKey->width() - chooseKey->fontMetrics().horizontalAdvance(chooseKey->text()), 2 * 10);

    const QString requirement = localized("Ana parola veya anahtar dosya olmadan devam edemezsiniz.");
    SymbolHeading* footnote = nullptr;
    for (SymbolHeading* heading : sheet().findChildren<SymbolHeading*>())
        if (heading->text() == requirement) footnote = heading;
    ASSERT_NE(footnote, nullptr);
    EXPECT_EQ(footnote->symbol(), QStringLiteral("info.circle"));
    EXPECT_TRUE(footnote->isVisible());

    const struct {
        const char* password;
        const char* symbol;
    } cases[] = {{"kisa", "exclamationmark.triangle"}, {"Uzun Parola 2024 ile!", "checkmark.circle"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        auto* field = find<SecurePasswordField>(QStringLiteral("wizard.password"));
        field->clear();
        field->setFocus();
        QTest::keyClicks(field, QString::fromUtf8(c.password));
        QApplication::processEvents();
        auto* symbol = find<SymbolLabel>(QStringLiteral("wizard.strengthSymbol"));
        ASSERT_NE(symbol, nullptr);
        EXPECT_TRUE(symbol->isVisible());
        EXPECT_EQ(symbol->symbol(), QString::fromLatin1(c.symbol));
        EXPECT_TRUE(SymbolMap::contains(symbol->symbol()));
        expectNoGlyphsForSymbols();
    }
}

// The packaging page: the metadata title and the audit state with their symbols, the carrier picture's
// remove button a symbol too, and hairlines between the sections of pages two and three.
TEST_F(WizardPageLooksTest, PackagingShowsSymbolsAndBothSettingsPagesTheirDividers) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha")});
    engine().creation().chooseCarrierImage(writeFile(QStringLiteral("in/kapak.png"), "png"));
    openWizard();
    session().setPassword(SecureBytes::copyOf("parola 123"));
    goTo(ArchiveWizardStep::advanced);
    EXPECT_EQ(dividersOn("wizard.pageTitle.1"), 2);
    goTo(ArchiveWizardStep::appearance);
    EXPECT_EQ(dividersOn("wizard.pageTitle.2"), 3);

    SymbolHeading* metadata = nullptr;
    for (SymbolHeading* heading : sheet().findChildren<SymbolHeading*>())
        if (heading->text() == localized("Üst Veri Koruması")) metadata = heading;
    ASSERT_NE(metadata, nullptr);
    EXPECT_EQ(metadata->symbol(), QStringLiteral("wand.and.stars"));

    const struct {
        const char* mode;
        bool audit;
        const char* symbol;
    } cases[] = {{"Dengeli", true, "checkmark.circle.fill"},
                 {"Dengeli", false, "circle.slash"},
                 {"Kapalı", true, "circle.slash"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.audit ? " audit" : " no audit"));
        store().setValue(QStringLiteral("metadataProtectionMode"), QString::fromUtf8(c.mode));
        store().setValue(QStringLiteral("showMetadataAuditBeforePackaging"), c.audit);
        session().setPassword(SecureBytes::copyOf("parola 123"));  // any change redraws the page
        QApplication::processEvents();
        auto* symbol = find<SymbolLabel>(QStringLiteral("wizard.auditSymbol"));
        ASSERT_NE(symbol, nullptr);
        EXPECT_TRUE(symbol->isVisible());
        EXPECT_EQ(symbol->symbol(), QString::fromLatin1(c.symbol));
        expectNoGlyphsForSymbols();
    }

    auto* remove = find<QToolButton>(QStringLiteral("wizard.removeCarrier"));
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(remove->isVisible());
    EXPECT_TRUE(remove->text().isEmpty() || !remove->text().contains(QChar(0x2715)));
    EXPECT_FALSE(remove->icon().isNull());
}

// Batch vaults carry no hidden volume: in batch mode the hidden password field takes nothing and says why
// on the field itself; a single vault takes one as before.
TEST_F(WizardPageLooksTest, BatchModeTakesNoHiddenPasswordAndSaysSoOnTheField) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha"), writeFile(QStringLiteral("in/b.txt"), "beta")});
    openWizard();
    session().setPassword(SecureBytes::copyOf("parola 123"));
    auto* hidden = find<SecurePasswordField>(QStringLiteral("wizard.hiddenPassword"));
    auto* caption = find<QLabel>(QStringLiteral("wizard.hiddenPasswordBatchCaption"));
    ASSERT_NE(hidden, nullptr);
    ASSERT_NE(caption, nullptr);
    for (const PackagingMode mode : {PackagingMode::batch, PackagingMode::single}) {
        const bool batch = mode == PackagingMode::batch;
        SCOPED_TRACE(batch ? "batch" : "single");
        session().setPackagingMode(mode);
        goTo(ArchiveWizardStep::advanced);
        ASSERT_EQ(session().draft().packagingMode, mode);
        EXPECT_EQ(hidden->isEnabled(), !batch);
        EXPECT_EQ(caption->isVisible(), batch);
        if (batch) {
            EXPECT_EQ(caption->text(), localized(kBatchVaultsCarryNoHiddenVolume));
            hidden->setFocus();
            QTest::keyClicks(hidden, QStringLiteral("gizli"));
            EXPECT_TRUE(session().draft().hiddenPassword.isEmpty()) << "a batch took a hidden password";
        }
        goTo(ArchiveWizardStep::security);
    }
}

// "Gizli Bölüm Dosyaları" stands on one line beside its add button, in either language.
TEST_F(WizardPageLooksTest, TheHiddenFilesCaptionKeepsToOneLine) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha")});
    for (bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Turkish");
        std::optional<EnglishStringTable> table;
        if (english) table.emplace();
        openWizard();
        session().setPassword(SecureBytes::copyOf("parola 123"));
        goTo(ArchiveWizardStep::advanced);
        auto* hidden = find<SecurePasswordField>(QStringLiteral("wizard.hiddenPassword"));
        ASSERT_NE(hidden, nullptr);
        hidden->setFocus();
        QTest::keyClicks(hidden, QStringLiteral("gizli"));
        QApplication::processEvents();
        QApplication::processEvents();
        const QString caption = localized("Gizli Bölüm Dosyaları");
        QLabel* label = nullptr;
        for (QLabel* candidate : sheet().findChildren<QLabel*>())
            if (candidate->text() == caption && candidate->isVisible()) label = candidate;
        ASSERT_NE(label, nullptr) << caption.toStdString();
        // The height the text needs at the width it was given.
        const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        EXPECT_LT(needed, 2 * label->fontMetrics().lineSpacing()) << caption.toStdString();
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(caption)) << caption.toStdString();
        handoff.reset();
    }
}

// A chosen key file and carrier picture are named on one line with their symbols, a long name cut in the
// middle so that its end shows: the page never asks the sheet for more width.
TEST_F(WizardPageLooksTest, ChosenFilesAreNamedOnOneLineWithTheirSymbols) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha")});
    const QString longStem = QStringLiteral("çok-uzun-bir-dosya-adı-") + QString(80, QChar(u'ğ'));
    engine().creation().chooseCarrierImage(writeFile(QStringLiteral("in/") + longStem + QStringLiteral(".png"), "png"));
    openWizard();
    const int sheetWidth = sheet().width();
    session().setKeyfile(writeFile(QStringLiteral("in/") + longStem + QStringLiteral(".key"), "anahtar"));
    QApplication::processEvents();
    const struct {
        ArchiveWizardStep step;
        const char* name;
        const char* symbol;
        const char* ending;
    } cases[] = {{ArchiveWizardStep::security, "wizard.keyfileName", "wizard.keyfileSymbol", ".key"},
                 {ArchiveWizardStep::appearance, "wizard.carrierName", "wizard.carrierSymbol", ".png"}};
    session().setPassword(SecureBytes::copyOf("parola 123"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        goTo(c.step);
        auto* name = find<ElidedLabel>(QString::fromLatin1(c.name));
        auto* symbol = find<SymbolLabel>(QString::fromLatin1(c.symbol));
        ASSERT_TRUE(name && symbol);
        EXPECT_TRUE(name->isVisible() && symbol->isVisible());
        EXPECT_TRUE(name->isElided());
        EXPECT_GE(name->displayedText().size(), 20) << name->displayedText().toStdString();
        EXPECT_TRUE(name->displayedText().endsWith(QString::fromLatin1(c.ending)))
            << name->displayedText().toStdString();
        EXPECT_LE(sheet().minimumSizeHint().width(), sheetWidth);
        // Across the sheet (the page itself may scroll down).
        EXPECT_LE(name->mapTo(&sheet(), QPoint(name->width(), 0)).x(), sheet().width());
    }
}

// The password row's symbols: showing and copying in the secondary colour, generating in the accent.
TEST_F(WizardPageLooksTest, TheGenerateSymbolIsAccentAndItsNeighboursSecondary) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha")});
    openWizard();
    session().generatePassword();
    QApplication::processEvents();
    const struct {
        const char* name;
        ColorRole role;
    } cases[] = {{"wizard.revealPassword", ColorRole::secondaryText},
                 {"wizard.copyPassword", ColorRole::secondaryText},
                 {"wizard.generatePassword", ColorRole::accent}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* button = find<QToolButton>(QString::fromLatin1(c.name));
        ASSERT_NE(button, nullptr);
        const QColor drawn = symbolColour(*button);
        EXPECT_LE(colourGap(drawn, kitColor(c.role)), 2) << drawn.name().toStdString();
    }
}

// The key file's "Kaldır" is a destructive plain button: no border, the caption font, red text.
TEST_F(WizardPageLooksTest, RemovingTheKeyFileIsAPlainRedCaptionButton) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha")});
    openWizard();
    session().setKeyfile(writeFile(QStringLiteral("in/anahtar.key"), "anahtar"));
    QApplication::processEvents();
    auto* remove = find<QPushButton>(QStringLiteral("wizard.removeKeyfile"));
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(remove->isVisible());
    EXPECT_TRUE(remove->isFlat());
    EXPECT_EQ(remove->font().toString(), kitFont(TextStyle::caption, QApplication::font(remove)).toString());
    const QColor red = kitColor(ColorRole::red, remove->palette());
    EXPECT_LE(colourGap(remove->palette().color(QPalette::ButtonText), red), 2);
    // Its picture: red text, and at the edges the page behind it, not a border.
    const QImage shot = picture();
    bool redText = false;
    for (int y = 0; y < remove->height(); ++y)
        for (int x = 0; x < remove->width(); ++x)
            redText = redText || colourGap(pixelOf(shot, remove, QPoint(x, y)), red) <= 40;
    EXPECT_TRUE(redText);
    const QColor behind = pixelOf(shot, remove->parentWidget(), remove->geometry().topLeft() - QPoint(2, 0));
    for (const QPoint edge : {QPoint(1, remove->height() / 2), QPoint(remove->width() / 2, 1)}) {
        const QColor at = pixelOf(shot, remove, edge);
        EXPECT_LE(colourGap(at, behind), 4) << at.name().toStdString();
    }
}

// The texts in a style of their own: each in its font, not the default one.
TEST_F(WizardPageLooksTest, NamedTextsWearTheirStyles) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha")});
    nuvra::testing::CreationControllerTestPeer::setHiddenStagingURLs(
        engine().creation(), QStringList{writeFile(QStringLiteral("in/gizli.txt"), "gizli")});
    openWizard();
    session().setPassword(SecureBytes::copyOf("parola 123"));
    const auto hiddenName = [&]() -> QWidget* {
        QWidget* row = find(QStringLiteral("wizard.hiddenRow"));
        return row ? row->findChild<ElidedLabel*>() : nullptr;
    };
    const struct {
        const char* what;
        ArchiveWizardStep step;
        std::function<QWidget*()> widget;
        TextStyle style;
        bool bold;
    } cases[] = {
        {"header subtitle", ArchiveWizardStep::security,
         [&] { return shownLabel(localized("Dosyalarınızı tek adımda koruyup düzenli bir kasada toplayın.")); },
         TextStyle::callout, false},
        {"copied", ArchiveWizardStep::security,
         [&]() -> QWidget* {
             for (QLabel* label : sheet().findChildren<QLabel*>())
                 if (label->text() == localized("• Panoya kopyalandı")) return label;
             return nullptr;
         },
         TextStyle::caption2, false},
        {"hidden item name", ArchiveWizardStep::advanced, hiddenName, TextStyle::caption, false},
        {"add hidden files", ArchiveWizardStep::advanced, [&] { return find(QStringLiteral("wizard.addHiddenFiles")); },
         TextStyle::caption, false},
        {"metadata mode", ArchiveWizardStep::appearance, [&] { return shownLabel(localized("Dengeli")); },
         TextStyle::callout, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        goTo(c.step);
        QWidget* widget = c.widget();
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->font().toString(), kitFont(c.style, QApplication::font(widget), {.bold = c.bold}).toString());
    }
}

// Only the current step's chip is checked, for the eye and for assistive technology: clicking a later
// chip or the current one changes nothing, an earlier one moves there.
TEST_F(WizardPageLooksTest, OnlyTheCurrentStepsChipIsChecked) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha")});
    openWizard();
    session().setPassword(SecureBytes::copyOf("parola 123"));
    goTo(ArchiveWizardStep::appearance);
    const struct {
        int clicked;
        ArchiveWizardStep after;
    } cases[] = {{3, ArchiveWizardStep::appearance}, {2, ArchiveWizardStep::appearance},
                 {3, ArchiveWizardStep::appearance}, {0, ArchiveWizardStep::security},
                 {0, ArchiveWizardStep::security},   {1, ArchiveWizardStep::security}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clicked);
        auto* clicked = find<QToolButton>(QStringLiteral("wizard.step.%1").arg(c.clicked));
        ASSERT_NE(clicked, nullptr);
        QTest::mouseClick(clicked, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(session().currentStep(), c.after);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            auto* chip = find<QToolButton>(QStringLiteral("wizard.step.%1").arg(i));
            const bool current = i == int(c.after);
            EXPECT_EQ(chip->isChecked(), current);
            QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(chip);
            ASSERT_NE(reader, nullptr);
            EXPECT_EQ(bool(reader->state().checked), current);
        }
    }
}

// The segmented pickers are named for assistive technology, in the interface's language.
TEST_F(WizardPageLooksTest, ThePickersHaveTheirNames) {
    stage({writeFile(QStringLiteral("in/a.txt"), "alpha"), writeFile(QStringLiteral("in/b.txt"), "beta")});
    for (bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Turkish");
        std::optional<EnglishStringTable> table;
        if (english) table.emplace();
        openWizard();
        const struct {
            const char* name;
            const char* key;
        } cases[] = {
            {"wizard.mode", "Oluşturma Modu"}, {"wizard.preset", "Hazır Ayar"}, {"wizard.compression", "Sıkıştırma"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            QWidget* picker = find(QString::fromLatin1(c.name));
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->accessibleName(), localized(c.key));
            if (english) EXPECT_NE(picker->accessibleName(), QString::fromUtf8(c.key));
        }
        handoff.reset();
    }
}

}  // namespace
}  // namespace nuvra

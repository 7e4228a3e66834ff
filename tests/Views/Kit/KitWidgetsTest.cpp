/*
 * Checks the kit's symbols, colours, fonts, labels, switch, badges, password field and menu
 * mnemonics through their public calls and through synthetic mouse, key and menu events. Drawing
 * is judged by reading pixels back, by asking a widget for the font size or text it settled on, or
 * against a stored golden picture. Checks that depend on visibility, focus or resizing first show
 * a window, so the order of show, focus and resize matters there. The password field tests share
 * the process-wide clipboard: each one first puts it into a known state and then looks at what the
 * field left there.
 */
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QStyle>
#include <QVBoxLayout>
#include <QTest>

#include "Views/Kit/CardFrame.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/MetricTile.h"
#include "Views/Kit/Mnemonics.h"
#include "Views/Kit/NoticeBox.h"
#include "Views/Kit/PaintedText.h"
#include "Views/Kit/Pill.h"
#include "Views/Kit/SecurePasswordField.h"
#include "Views/Kit/ShrinkingLabel.h"
#include "Views/Kit/StatusBadge.h"
#include "Views/Kit/SymbolMap.h"
#include "Views/Kit/ToggleSwitch.h"
#include "Views/support/GoldenImage.h"
#include "Views/support/ShownText.h"

namespace nuvra {
namespace {

// Counts a pixel as soon as its alpha is above zero, so the soft antialiased edge of a shape
// counts as much as its solid middle. The pixmap goes through a QImage because a QPixmap gives no
// access to single pixels.
int opaquePixels(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

TEST(KitSymbolMap, EveryNamedSymbolDrawsInItsTint) {
    const QStringList names = SymbolMap::names();
    // Stops the test here when the list is short, since an empty list would let the loop below
    // pass without checking anything.
    ASSERT_GE(names.size(), 100);
    for (const QString& name : names) {
        const QPixmap pixmap = SymbolMap::pixmap(name, 24, QColor(Qt::red));
        // The size is asserted first because both pixel limits below assume 24 x 24 = 576 pixels:
        // more than 20 must be drawn, and fewer than 576 * 9 / 10 = 518 (integer division).
        ASSERT_EQ(pixmap.size(), QSize(24, 24)) << name.toStdString();
        EXPECT_GT(opaquePixels(pixmap), 20) << name.toStdString();
        // A shape, never the whole square: an SVG feature the renderer lacks (masks, filters) fills it.
        EXPECT_LT(opaquePixels(pixmap), 24 * 24 * 9 / 10) << name.toStdString();
    }
    // Looks for one fully opaque pixel and compares its colour with the tint. Half-transparent
    // edge pixels are passed over, because premultiplied storage rounds their colour and an exact
    // comparison could fail on them.
    const QImage drawn = SymbolMap::pixmap(QStringLiteral("lock.shield.fill"), 32, QColor(0, 0, 255)).toImage();
    bool foundTint = false;
    for (int y = 0; y < drawn.height() && !foundTint; ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (qAlpha(drawn.pixel(x, y)) == 255) {
                EXPECT_EQ(QColor(drawn.pixel(x, y)), QColor(0, 0, 255));
                // The break leaves only the inner loop; this flag is what ends the outer one, so a
                // single pixel is compared.
                foundTint = true;
                break;
            }
    // Without this check a drawing that has no fully opaque pixel would pass, as the colour
    // comparison would never run.
    EXPECT_TRUE(foundTint);
}

TEST(KitSymbolMap, UnknownNameDrawsTheFallbackRatherThanNothing) {
    // Both preconditions matter: the first name must really be missing and the fallback must
    // really be in the map, otherwise the two pictures compared below could match without the
    // fallback being used.
    EXPECT_FALSE(SymbolMap::contains(QStringLiteral("no.such.symbol")));
    EXPECT_TRUE(SymbolMap::contains(QString::fromLatin1(kFallbackSymbol)));
    const QImage unknown = SymbolMap::pixmap(QStringLiteral("no.such.symbol"), 20, Qt::black).toImage();
    const QImage fallback = SymbolMap::pixmap(QString::fromLatin1(kFallbackSymbol), 20, Qt::black).toImage();
    EXPECT_EQ(unknown, fallback);
}

TEST(KitColors, RolesFollowThePaletteAndRecordColoursMapToHues) {
    // Takes the style's own palette instead of the application's current one, so a palette set on
    // the application does not decide which colours count as light.
    QPalette light = QApplication::style()->standardPalette();
    EXPECT_FALSE(isDarkPalette(light));
    EXPECT_EQ(kitColor(ColorRole::accent, light), light.color(QPalette::Highlight));
    // The system red goes through two steps, SystemColor to ColorRole and then role to colour.
    // QColor built from a plain RGB number is opaque, so the expected value is 255, 59, 48 with
    // full alpha.
    EXPECT_EQ(kitColor(colorRole(SystemColor::red), light), QColor(0xFF3B30));
    QPalette dark = light;
    // Only the window and its text colour differ from the light palette, so the dark verdict below
    // has to come from these roles and from no separate theme setting.
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, Qt::white);
    EXPECT_TRUE(isDarkPalette(dark));
    EXPECT_NE(kitColor(ColorRole::red, dark), kitColor(ColorRole::red, light));
    // Secondary text sits between the text and the background.
    EXPECT_GT(kitColor(ColorRole::secondaryText, light).lightness(), light.color(QPalette::WindowText).lightness());
}

TEST(KitColors, ANeutralTextRoleIgnoresAnEarlierTint) {
    QWidget parent;
    // Both labels inherit from the same parent, so any difference between them at the end can only
    // come from the earlier green tint.
    QLabel fresh(&parent), retinted(&parent);
    setTextColorRole(&fresh, ColorRole::secondaryText);
    setTextColorRole(&retinted, ColorRole::green);
    EXPECT_EQ(retinted.palette().color(QPalette::WindowText), kitColor(ColorRole::green, parent.palette()));
    // Green, then the neutral role again: the same grey as a label that was never tinted.
    setTextColorRole(&retinted, ColorRole::secondaryText);
    // A neutral colour worked out from the label's own current palette would start from the green
    // text and give a greenish grey. The match with the untouched label shows that the earlier
    // tint takes no part.
    EXPECT_EQ(retinted.palette().color(QPalette::WindowText), fresh.palette().color(QPalette::WindowText));
    EXPECT_EQ(fresh.palette().color(QPalette::WindowText), kitColor(ColorRole::secondaryText, parent.palette()));
}

TEST(KitFonts, StylesScaleFromTheBaseFont) {
    const QFont base(QStringLiteral("DejaVu Sans"), 10);
    // Body text is the base size itself, which makes the other styles comparable with it: captions
    // fall below 10 pt and the large title lies above title3.
    EXPECT_DOUBLE_EQ(kitFont(TextStyle::body, base).pointSizeF(), 10.0);
    EXPECT_GT(kitFont(TextStyle::largeTitle, base).pointSizeF(), kitFont(TextStyle::title3, base).pointSizeF());
    EXPECT_LT(kitFont(TextStyle::caption, base).pointSizeF(), 10.0);
    EXPECT_GE(kitFont(TextStyle::headline, base).weight(), QFont::Bold);
    // From a 4 pt base the small caption must still come out at 6.5 pt or more, above the base
    // itself, so a lower limit has to apply after the scaling.
    EXPECT_GE(kitFont(TextStyle::caption2, QFont(QStringLiteral("DejaVu Sans"), 4)).pointSizeF(), 6.5);
}

// A painted row gives a short text the width it measured: drawn into that width, cut at its fractional
// width, the text stays whole (a width rounded down cut "Şimdi" to "Şi…").
TEST(KitPaintedText, ALineGetsTheWidthThatDrawsItWhole) {
    const struct {
        PaintedTextStyle style;
        const char* text;
    } lines[] = {
        {{TextStyle::caption2}, "Şimdi"},
        {{TextStyle::caption2}, "1 dk önce"},
        {{TextStyle::caption2}, "12 sa önce"},
        {{TextStyle::caption2}, "16 Ara 2026 23:59"},
        {{TextStyle::callout, ColorRole::primaryText, {.bold = true}}, "Kasayı yeniden dışa aktar"},
        {{TextStyle::callout, ColorRole::primaryText, {.bold = true}}, "Kasayı yeniden aç"},
        {{TextStyle::subheadline, ColorRole::primaryText, {.bold = true}}, "Kasa Sağlığı"},
    };
    for (const auto& line : lines) {
        const QString text = QString::fromUtf8(line.text);
        SCOPED_TRACE(line.text);
        // The metrics must come from the same style and options that paintedTextWidth is given; a
        // bold line measured with a regular font would prove nothing about its width.
        const QFontMetrics metrics(kitFont(line.style.style, line.style.options));
        // elidedText returns the text unchanged when it fits and puts in an ellipsis when it does
        // not, so equality means the measured width was enough.
        EXPECT_EQ(metrics.elidedText(text, Qt::ElideRight, paintedTextWidth(line.style, text)).toStdString(), line.text);
    }
}

TEST(KitLabels, ElidedLabelCutsAndTellsTheWholeTextInItsTooltip) {
    // A child of a shown window: its resizes take effect at once, not when the window system answers.
    QWidget window;
    window.resize(2100, 40);
    // The label is declared after its parent window, so it is destroyed first and takes itself out
    // of the parent's child list. In the reverse order the window would delete an object that
    // lives on the stack.
    ElidedLabel label(QStringLiteral("/home/kullanici/Belgeler/cok/uzun/bir/klasor/adi/kasa.nv"), Qt::ElideMiddle,
                      &window);
    label.resize(120, 20);
    window.show();
    EXPECT_TRUE(label.isElided());
    EXPECT_TRUE(label.displayedText().contains(QChar(0x2026)));
    EXPECT_EQ(testing::asQtShowsToolTip(label.toolTip()).shown, label.text());
    // With room for the whole path the label must undo both effects of the narrow width, the
    // ellipsis and the tooltip.
    label.resize(2000, 20);
    EXPECT_FALSE(label.isElided());
    EXPECT_TRUE(label.toolTip().isEmpty());
}

TEST(KitLabels, ShrinkingLabelShrinksDownToItsMinimumScale) {
    ShrinkingLabel label;
    // The 20 pt font sets the scale for the checks below: 2000 px leaves it at 20, 100 px gives
    // something from 10 up to but not including 20, and 5 px, too narrow for the text at any
    // readable size, stops at 10, half the original.
    label.setFont(QFont(QStringLiteral("DejaVu Sans"), 20));
    label.setText(QStringLiteral("1.234.567.890 bayt"));
    label.resize(2000, 40);
    EXPECT_DOUBLE_EQ(label.fittedPointSize(), 20.0);
    label.resize(100, 40);
    EXPECT_LT(label.fittedPointSize(), 20.0);
    EXPECT_GE(label.fittedPointSize(), 10.0);
    label.resize(5, 40);
    EXPECT_DOUBLE_EQ(label.fittedPointSize(), 10.0);
}

TEST(KitToggleSwitch, ClicksAndSpaceToggleButNotWhileDisabled) {
    ToggleSwitch toggle;
    toggle.show();
    // The spy is attached before the first click. It ends with 2 signals: the click switches on,
    // Space switches off, and the click on the disabled switch adds none.
    QSignalSpy toggled(&toggle, &QAbstractButton::toggled);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle.isChecked());
    toggle.setFocus();
    QTest::keyClick(&toggle, Qt::Key_Space);
    EXPECT_FALSE(toggle.isChecked());
    toggle.setEnabled(false);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_FALSE(toggle.isChecked());
    EXPECT_EQ(toggled.count(), 2);
}

TEST(KitBadges, EmptyBadgeHidesAndNoticeKindsPickTheirTint) {
    QWidget host;
    auto* badge = new StatusBadge(QString(), ColorRole::red, &host);
    // The host is shown before the check because a child of a hidden window is never visible; only
    // now does an invisible badge mean that it hid itself for its empty text.
    host.show();
    EXPECT_FALSE(badge->isVisible());
    // Setting a text is enough to bring the badge back, with no call to show() by its owner.
    badge->setText(QStringLiteral("3"));
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(NoticeBox::tintOf(NoticeBox::Kind::error), ColorRole::red);
    EXPECT_EQ(NoticeBox::symbolOf(NoticeBox::Kind::warning), QStringLiteral("exclamationmark.triangle.fill"));
}

TEST(KitSecurePasswordField, HiddenByDefaultRevealsAndHandsTheTrimmedSecretOver) {
    SecurePasswordField field;
    EXPECT_EQ(field.echoMode(), QLineEdit::Password);
    EXPECT_FALSE(field.dragEnabled());
    // Only the outer spaces and the line break may go; the space between the two words belongs to
    // the secret and must survive.
    field.setText(QStringLiteral("  gizli şifre \n"));
    field.setRevealed(true);
    EXPECT_TRUE(field.isRevealed());
    // Asked after the reveal on purpose: QLineEdit sets this hint from its echo mode and drops it
    // for Normal, while this field has to keep it when its text is readable.
    EXPECT_TRUE(field.inputMethodHints().testFlag(Qt::ImhSensitiveData));
    const SecureBytes secret = field.trimmedSecret();
    // Compares bytes with an explicit length, so nothing relies on a terminating zero. The 11
    // characters make 12 bytes, as ş takes two in UTF-8.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(secret.data()), secret.size()), QStringLiteral("gizli şifre").toUtf8());
    field.wipe();
    EXPECT_TRUE(field.text().isEmpty());
}

TEST(KitSecurePasswordField, HiddenFieldRefusesCopyToTheClipboard) {
    SecurePasswordField field;
    field.show();
    // A known text goes in first, so that finding it again afterwards shows that the copy wrote
    // nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
    field.setText(QStringLiteral("geheim"));
    field.selectAll();
    QTest::keySequence(&field, QKeySequence::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("vorher"));
}

// The only road to the clipboard is the generator's copy, with its hint and clearing: the field itself
// never copies or cuts, shown in clear or not, by keyboard or through its menu.
TEST(KitSecurePasswordField, NeitherStateCopiesOrCutsToTheClipboard) {
    const struct {
        const char* name;
        QKeyCombination keys;
    } shortcuts[] = {
        {"Ctrl+C", Qt::ControlModifier | Qt::Key_C},
        {"Ctrl+Insert", Qt::ControlModifier | Qt::Key_Insert},
        {"Ctrl+X", Qt::ControlModifier | Qt::Key_X},
        {"Shift+Delete", Qt::ShiftModifier | Qt::Key_Delete},
    };
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (const bool revealed : {false, true}) {
        SecurePasswordField field;
        field.setRevealed(revealed);
        field.setText(QStringLiteral("gizli-parola"));
        field.show();
        // A widget gets the keyboard focus only inside the active window, so the window is
        // activated before setFocus().
        QApplication::setActiveWindow(&field);
        field.setFocus();
        for (const auto& shortcut : shortcuts) {
            SCOPED_TRACE(std::string(revealed ? "revealed, " : "hidden, ") + shortcut.name);
            // Clipboard, text and selection are set anew for each shortcut; otherwise a cut that
            // got through would leave an empty field and the shortcuts after it would have nothing
            // to take.
            clipboard->setText(QStringLiteral("önceki"));
            field.setText(QStringLiteral("gizli-parola"));
            field.selectAll();
            QTest::keyClick(&field, shortcut.keys.key(), shortcut.keys.keyboardModifiers());
            EXPECT_EQ(clipboard->text(), QStringLiteral("önceki"));
            // A refused cut must also leave the text in place; the clipboard check alone would
            // miss a cut that only deletes.
            EXPECT_EQ(field.text(), QStringLiteral("gizli-parola"));
        }

        // Every enabled entry of the field's own menu (made while the whole text is selected), each with the
        // whole text selected.
        field.setText(QStringLiteral("gizli-parola"));
        // The selection has to come before the menu request, because a line edit's standard menu
        // enables its copy and cut entries by the selection at the moment it is built, and
        // disabled entries are skipped below.
        field.selectAll();
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5), field.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&field, &request);
        QMenu* menu = nullptr;
        // Polls until a popup is active and stores it on the way. The assertion leaves the test
        // when the wait runs out, so a null menu is never dereferenced.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || !action->isEnabled()) continue;
            SCOPED_TRACE(std::string(revealed ? "revealed, menu " : "hidden, menu ") + action->text().toStdString());
            clipboard->setText(QStringLiteral("önceki"));
            field.setText(QStringLiteral("gizli-parola"));
            field.selectAll();
            action->trigger();
            // Only the clipboard is compared here, since a menu entry may rightly change the
            // field's text.
            EXPECT_EQ(clipboard->text(), QStringLiteral("önceki"));
        }
        // The menu must be gone before the next pass, whose wait would otherwise find this popup
        // and take it for the new field's.
        menu->close();
    }
}

// PRIMARY exists only on X11: this runs under Xvfb (QT_QPA_PLATFORM=xcb) and is skipped elsewhere.
TEST(KitSecurePasswordField, RevealedFieldNeverLeavesItsTextOnThePrimarySelection) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection()) GTEST_SKIP() << "no PRIMARY selection on this platform";
    {
        // A plain line edit does publish a keyboard selection: the same steps must reach PRIMARY.
        QLineEdit plain;
        plain.setText(QStringLiteral("duz-metin"));
        plain.show();
        QApplication::setActiveWindow(&plain);
        plain.setFocus();
        QTest::keyClick(&plain, Qt::Key_Home);
        QTest::keyClick(&plain, Qt::Key_End, Qt::ShiftModifier);
        // Serves as the control: if these key strokes did not reach PRIMARY from an ordinary line
        // edit, the negative checks below would pass for the wrong reason.
        ASSERT_EQ(clipboard->text(QClipboard::Selection), QStringLiteral("duz-metin"));
    }
    SecurePasswordField field;
    field.setRevealed(true);
    field.setText(QStringLiteral("acik-sifre"));
    field.show();
    QApplication::setActiveWindow(&field);
    field.setFocus();
    // Removes what the plain line edit left behind, so whatever is found from here on was put
    // there later.
    clipboard->clear(QClipboard::Selection);
    // Mouse selection, double click, keyboard selection.
    QTest::mouseDClick(&field, Qt::LeftButton, {}, QPoint(10, field.height() / 2));
    // Looks for a part of the text and not the whole, because a double click selects a word and
    // may stop at the hyphen.
    EXPECT_FALSE(clipboard->text(QClipboard::Selection).contains(QStringLiteral("acik")));
    QTest::keyClick(&field, Qt::Key_Home);
    QTest::keyClick(&field, Qt::Key_End, Qt::ShiftModifier);
    // Confirms that there was a selection to publish, so the check after it does not succeed
    // merely because nothing was selected.
    EXPECT_TRUE(field.hasSelectedText());
    EXPECT_FALSE(clipboard->text(QClipboard::Selection).contains(QStringLiteral("acik")));
}

TEST(KitGolden, CardsPillsAndTilesLookAsBefore) {
    QWidget host;
    host.setAutoFillBackground(true);
    auto* card = new CardFrame(&host);
    // Leaves a margin of 10 px on every side: 10 + 300 + 10 = 320 wide and 10 + 200 + 10 = 220
    // high, the size asked for before the comparison.
    card->setGeometry(10, 10, 300, 200);
    card->body()->addWidget(new Pill(QStringLiteral("Şifreli"), QStringLiteral("lock.fill"), ColorRole::green));
    auto* tile = new MetricTile(QStringLiteral("internaldrive.fill"), QStringLiteral("Toplam Boyut"), ColorRole::blue);
    tile->setValue(QStringLiteral("12,4 MB"));
    card->body()->addWidget(tile);
    card->body()->addWidget(new NoticeBox(QStringLiteral("Kasa doğrulanmadı."), NoticeBox::Kind::warning));
    testing::prepareForScreenshot(host, QSize(320, 220));
    EXPECT_MATCHES_GOLDEN(host, "Kit/card_pill_tile");
}

}  // namespace
}  // namespace nuvra

namespace nuvra {
namespace {

TEST(MnemonicsTest, EachEntryGetsTheFirstLetterNoEarlierSiblingTook) {
    // Traced for "Kasa" and "&Kilitle": K is reserved by the later entry before any letter is
    // given out, so the first entry moves on to its a. For "ab", "ba", "a" the first two take a
    // and b, and the third stays without a mnemonic.
    const struct {
        const char* name;
        QStringList texts;
        QStringList expected;
    } cases[] = {
        {"distinct first letters", {"Ayarlar...", "Çıkış Yap"}, {"&Ayarlar...", "&Çıkış Yap"}},
        {"a taken letter moves on", {"Nuvra Hakkında", "Nuvra Ayarları"}, {"&Nuvra Hakkında", "N&uvra Ayarları"}},
        {"an existing mnemonic is kept and reserved", {"Kasa", "&Kilitle"}, {"K&asa", "&Kilitle"}},
        {"a literal ampersand is no mnemonic", {"A && B"}, {"&A && B"}},
        {"no letter left", {"ab", "ba", "a"}, {"&ab", "&ba", "a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QMenu menu;
        for (const QString& text : c.texts) menu.addAction(text);
        // A separator is an action without text; it is added to see that the assignment copes with
        // one, and it is left out when the texts are collected.
        menu.addSeparator();
        assignMnemonics(&menu);
        QStringList texts;
        for (QAction* action : menu.actions())
            if (!action->isSeparator()) texts.append(action->text());
        EXPECT_EQ(texts, c.expected);
    }
}

}  // namespace
}  // namespace nuvra

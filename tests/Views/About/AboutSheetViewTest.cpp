/*
 * Builds the real sheet and looks its labels up by object name, the same identifiers the content
 * lists carry. The tests cover names and selectable values, English labels over unchanged Turkish
 * identifiers, closing by keyboard, and the rendered picture. Each builds its own sheet, so no
 * widget state passes between them.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include "Views/About/AboutSheetView.h"

using namespace nuvra;

namespace {

// Searches the whole widget tree below the sheet and gives null when no label has the name, which
// serves both to require a label and to prove one absent.
QLabel* aboutLabel(const AboutSheetView& sheet, const QString& name) { return sheet.findChild<QLabel*>(name); }

}  // namespace

TEST(AboutSheetViewTest, EveryNamedElementCarriesItsIdentifierAndTheValuesAreSelectable) {
    AboutSheetView sheet(QStringLiteral("Sürüm 2.2 (Derleme 4)"));
    EXPECT_EQ(sheet.objectName(), "about.sheet");
    EXPECT_EQ(sheet.sizeHint(), QSize(520, 560));
    EXPECT_EQ(sheet.minimumSize(), QSize(500, 500));
    // Four panels, three application rows, six feature tiles and four limits: 17 names in all.
    const QStringList identifiers{
        "about.applicationInformation", "about.panel.Güvenlik Özellikleri", "about.panel.Sistem Sınırları",
        "about.panel.Gizlilik", "about.version", "about.limit.Kasa formatı", "about.limit.Çalışma şekli",
        "about.feature.Gelişmiş parola koruması", "about.keyFile", "about.feature.Gizli bölüm",
        "about.feature.Sahip onayı ve otomatik kilit", "about.feature.Güvenli temizleme",
        "about.feature.Bütünlük kontrolü", "about.limit.Tek dosya", "about.limit.Toplam kasa",
        "about.limit.Dosya sayısı", "about.limit.Önizleme"};
    for (const QString& identifier : identifiers) {
        SCOPED_TRACE(identifier.toStdString());
        QLabel* label = aboutLabel(sheet, identifier);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->accessibleName(), label->text());
    }
    // The key file tile goes by its given identifier, about.keyFile, so the one its title would
    // yield must not exist.
    EXPECT_FALSE(aboutLabel(sheet, "about.feature.Anahtar dosyası"));
    QLabel* version = aboutLabel(sheet, "about.version.value");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->text(), "Sürüm 2.2 (Derleme 4)");
    EXPECT_TRUE(version->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_FALSE(aboutLabel(sheet, "about.version")->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(aboutLabel(sheet, "about.limit.Kasa formatı.value")->text(), "v11");
}

TEST(AboutSheetViewTest, InEnglishIdentifiersKeepTheTurkishTitlesWhileLabelsTranslate) {
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(":/translations/nuvra_en.qm")));
    QCoreApplication::installTranslator(&translator);
    AboutSheetView sheet(QStringLiteral("Version 2.2 (Build 4)"));
    // The labels keep the texts they got while the sheet was built, so the translator can go
    // before the first assertion that may end the test early.
    QCoreApplication::removeTranslator(&translator);
    QLabel* limits = aboutLabel(sheet, "about.panel.Sistem Sınırları");
    ASSERT_TRUE(limits);
    EXPECT_EQ(limits->accessibleName(), "System Limits");
    EXPECT_EQ(aboutLabel(sheet, "about.limit.Tek dosya")->accessibleName(), "Single file");
    EXPECT_EQ(aboutLabel(sheet, "about.feature.Gizli bölüm")->accessibleName(), "Hidden volume");
}

TEST(AboutSheetViewTest, ReturnPressesKapat) {
    AboutSheetView sheet(QStringLiteral("Sürüm 2.2 (Derleme 4)"));
    // Unlike exec(), open() returns at once, which lets the test go on to press the key.
    sheet.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    // The spy records only signals emitted after it is connected, so it has to precede the key
    // press.
    QSignalSpy accepted(&sheet, &QDialog::accepted);
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_FALSE(sheet.isVisible());
}

#include "Views/support/GoldenImage.h"

TEST(AboutSheetViewTest, Golden) {
    AboutSheetView sheet(QStringLiteral("Sürüm 2.2 (Derleme 4)"));
    // Same size as the size hint checked in the first test.
    nuvra::testing::prepareForScreenshot(sheet, QSize(520, 560));
    EXPECT_MATCHES_GOLDEN(sheet, "About/about_sheet");
}

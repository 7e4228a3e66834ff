// How the health check's card writes its header: the detail line and the large percentage.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Main/HealthProgressCard.h"

namespace nuvra {
namespace {

void settleCard() {
    QApplication::processEvents();
    QApplication::processEvents();
}

// The percentage is 28 points against the 13-point body, scaled from the base font, bold and green.
TEST(HealthProgressCardLook, ThePercentageIsLargeBoldAndGreen) {
    HealthProgressCard card;
    card.setValues(QStringLiteral("Sağlık kontrolü yapılıyor..."), std::nullopt, 0.5);
    card.show();
    settleCard();
    auto* percent = card.findChild<QWidget*>(QStringLiteral("healthProgressPercent"));
    ASSERT_NE(percent, nullptr);
    EXPECT_EQ(card.percentText(), QStringLiteral("50%"));
    const QFont base = QApplication::font(percent);
    EXPECT_NEAR(percent->font().pointSizeF(), base.pointSizeF() * 28 / 13, 0.01);
    EXPECT_EQ(percent->font().weight(), QFont::Bold);
    EXPECT_EQ(percent->font().family(), base.family());
    EXPECT_EQ(percent->palette().color(QPalette::WindowText), kitColor(ColorRole::green, card.palette()));
    EXPECT_GE(percent->width(), percent->sizeHint().width());
}

// A long detail line is cut to its first two lines, the second ending in an ellipsis; the line is the
// callout font in the secondary colour.
TEST(HealthProgressCardLook, ALongDetailIsCutToTwoLines) {
    QString detail = QStringLiteral("Kasa bütünlüğü doğrulanıyor:");
    while (detail.size() < 600) detail += QStringLiteral(" Yıllık Raporlar/Çok uzun bir klasör adı");
    HealthProgressCard card;
    card.setValues(QStringLiteral("Sağlık kontrolü yapılıyor..."), detail, 0.3);
    card.show();
    settleCard();
    auto* line = card.findChild<QLabel*>(QStringLiteral("healthProgressDetail"));
    ASSERT_NE(line, nullptr);
    const QStringList lines = line->text().split(QChar(u'\n'));
    EXPECT_EQ(lines.size(), 2) << line->text().toStdString();
    EXPECT_TRUE(detail.startsWith(lines.first())) << lines.first().toStdString();
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
    EXPECT_LE(line->height(), 3 * line->fontMetrics().lineSpacing());
    EXPECT_EQ(line->font(), kitFont(TextStyle::callout, QApplication::font(line)));
    EXPECT_EQ(line->palette().color(QPalette::WindowText), kitColor(ColorRole::secondaryText, card.palette()));

    // A short one stands whole.
    card.setValues(QStringLiteral("Sağlık kontrolü yapılıyor..."), QStringLiteral("Manifest okunuyor"), 0.4);
    settleCard();
    EXPECT_EQ(line->text(), QStringLiteral("Manifest okunuyor"));
}

}  // namespace
}  // namespace nuvra

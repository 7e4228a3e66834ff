/*
 * Checks the data behind the about sheet without building a widget: the panels, rows and tiles,
 * with their identifiers and values. Identifiers stay tied to the Turkish titles, while the limits
 * must equal what the formatters give for exact counts. Each list's size is asserted before it is
 * indexed, so a short list ends the test instead of being read past its end.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "Core/ByteCountFormatter.h"
#include "Views/About/AboutSheetContent.h"

using namespace nuvra;

TEST(AboutSheetContentTest, IdentifiersUseTheUntranslatedTitlesExceptThreeGivenOnes) {
    const QList<AboutPanel> panels = aboutPanels();
    ASSERT_EQ(panels.size(), 4);
    EXPECT_EQ(panels[0].identifier, "about.applicationInformation");
    // The title follows the prefix as it stands, spaces included.
    EXPECT_EQ(panels[2].identifier, "about.panel.Sistem Sınırları");

    const QList<AboutInfoRow> info = aboutApplicationRows(QStringLiteral("Sürüm 2.2 (Derleme 4)"));
    ASSERT_EQ(info.size(), 3);
    EXPECT_EQ(info[0].identifier, "about.version");
    EXPECT_EQ(info[0].value, "Sürüm 2.2 (Derleme 4)");
    EXPECT_EQ(info[1].identifier, "about.limit.Kasa formatı");
    EXPECT_EQ(info[1].value, "v11");
    EXPECT_EQ(info[2].identifier, "about.limit.Çalışma şekli");

    const QList<AboutFeatureTile> tiles = aboutFeatureTiles();
    ASSERT_EQ(tiles.size(), 6);
    EXPECT_EQ(tiles[1].identifier, "about.keyFile");
    EXPECT_EQ(tiles[2].identifier, "about.feature.Gizli bölüm");
    EXPECT_STREQ(tiles[4].title, "Güvenli temizleme");
}

TEST(AboutSheetContentTest, LimitsAreRenderedFromExactCountsByTheFormatters) {
    const QList<AboutInfoRow> limits = aboutLimitRows();
    ASSERT_EQ(limits.size(), 4);
    EXPECT_EQ(limits[0].identifier, "about.limit.Tek dosya");
    // 4'294'967'296 is 4 × 1024³ bytes, about 4.29 GB in decimal units.
    EXPECT_EQ(limits[0].value, sharedByteCountFormatter().string(4'294'967'296));
    EXPECT_EQ(limits[1].value, sharedByteCountFormatter().string(34'359'738'368));
    EXPECT_EQ(limits[2].value, QLocale().toString(25000));
    EXPECT_EQ(limits[3].identifier, "about.limit.Önizleme");
    EXPECT_EQ(limits[3].value, sharedByteCountFormatter().string(16'777'216));
    // Decimal units of the file style, not the power-of-two figures.
    EXPECT_NE(limits[0].value, "4 GB");
}

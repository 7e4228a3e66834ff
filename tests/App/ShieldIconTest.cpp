/*
 * Ties the Linux launcher entry to an SVG present in the resources, and checks by sampled pixels
 * that the shield drawn in code has the expected look and is what the icon holds at each listed
 * size.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>

#include "App/ShieldIcon.h"

namespace nuvra {
namespace {

const QString kLinuxResources = QStringLiteral(NUVRA_SOURCE_DIR "/zelvo_software/Resources/linux");

TEST(ShieldIconTest, TheLauncherEntryNamesTheIconThatIsInstalled) {
    QSettings entry(kLinuxResources + QStringLiteral("/com.zelvosoftware.Nuvra.desktop"), QSettings::IniFormat);
    const QString icon = entry.value(QStringLiteral("Desktop Entry/Icon")).toString();
    ASSERT_FALSE(icon.isEmpty());
    EXPECT_TRUE(QFile::exists(kLinuxResources + QStringLiteral("/icons/") + icon + QStringLiteral(".svg")));
}

TEST(ShieldIconTest, TheWindowAndTrayDrawTheInstalledShieldAtEverySize) {
    const QIcon icon = shieldIcon();
    for (int size : shieldIconSizes()) {
        SCOPED_TRACE(size);
        const QImage drawn = drawShield(size);
        ASSERT_EQ(drawn.size(), QSize(size, size));
        // Blue shield, white lock in its middle, clear corners.
        EXPECT_EQ(qAlpha(drawn.pixel(0, size - 1)), 0);
        // Sample points scale from a 32-unit grid: size 32 reads (16, 18) here and (16, 27) below,
        // size 16 reads (8, 9) and (8, 13).
        const QColor middle = drawn.pixelColor(size / 2, size * 18 / 32);
        EXPECT_GT(middle.lightness(), 200) << middle.name().toStdString();
        const QColor shield = drawn.pixelColor(size / 2, size * 27 / 32);
        EXPECT_GT(shield.blue(), 150);
        EXPECT_LT(shield.red(), 100);
        // QImage equality also compares formats, hence the conversion first.
        EXPECT_EQ(icon.pixmap(size).toImage().convertToFormat(drawn.format()), drawn);
    }
}

}  // namespace
}  // namespace nuvra

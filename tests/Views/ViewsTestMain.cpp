#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QLocale>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>

#include "Views/support/BundledFonts.h"

// The windows' tests run on the offscreen platform with one fixed look (Fusion, its standard palette,
// the bundled DejaVu Sans at 10 pt and DejaVu Sans Mono, scale 1), so screenshots taken on any machine
// compare. Dates and numbers are Turkish, as the Turkish window's are: set before any formatter exists.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "1");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QTemporaryDir fontScratch;
    if (!fontScratch.isValid() || !nuvra::testing::useBundledFontsOnly(fontScratch.path())) return 2;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    QTemporaryDir base;
    if (!base.isValid()) return 2;
    if (qEnvironmentVariableIsEmpty("NUVRA_TEMP_BASE")) qputenv("NUVRA_TEMP_BASE", base.path().toLocal8Bit());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

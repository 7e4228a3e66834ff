#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

#include "Views/Kit/KitFonts.h"

namespace nuvra {
namespace {

// Screenshots compare on any machine only if nothing but the bundled fonts can be chosen: the text
// font and the fixed-pitch font the kit asks the system for both resolve to them.
TEST(BundledFontsTest, ScreenshotsSeeOnlyTheBundledFonts) {
    // Every family the database offers (the generic names included) is drawn with a bundled font.
    for (const QString& family : QFontDatabase::families()) {
        SCOPED_TRACE(family.toStdString());
        EXPECT_TRUE(QStringList({"DejaVu Sans", "DejaVu Sans Mono"}).contains(QFontInfo(QFont(family)).family()));
    }
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), "DejaVu Sans");
    EXPECT_EQ(QFontInfo(kitFont(TextStyle::caption, {.monospaced = true})).family(), "DejaVu Sans Mono");
}

}  // namespace
}  // namespace nuvra

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>

// The fixed look every screenshot of the windows relies on.
TEST(ViewsTestProgram, RunsOffscreenWithTheFixedLook) {
    EXPECT_EQ(QApplication::platformName(), QStringLiteral("offscreen"));
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
}

#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

class QWidget;

namespace nuvra::testing {

// Compares a widget's screenshot with tests/fixtures/goldens/<name>.png ("Area/what"). NUVRA_UPDATE_GOLDENS=1
// writes the golden instead; a mismatch writes the actual picture to golden-failures/<name>.png beside the
// test program for inspection.
//
// The budget is absolute, not a share of the picture: one changed word or symbol must fail however large
// the window. A pixel differs when a channel is off by more than `channelTolerance` (blending and
// antialiasing noise stays below it); a differing pixel none of whose eight neighbours differs is noise too
// (one antialiased edge pixel); the check fails when more than `differingPixels` other pixels differ or the
// sizes disagree.
struct GoldenTolerance {
    int channelTolerance = 16;
    int differingPixels = 8;
};

// The comparison alone, for two pictures in memory.
::testing::AssertionResult imagesMatch(const QImage& expected, const QImage& actual, GoldenTolerance tolerance = {});

// Every push button with a title under `root` is the kit's padded button, so none is laid out with its
// title touching its border. A widget's golden checks this first.
::testing::AssertionResult everyTitledButtonKeepsItsRoom(const QWidget& root);

::testing::AssertionResult matchesGolden(QWidget& widget, const QString& name, GoldenTolerance tolerance = {});
::testing::AssertionResult matchesGolden(const QImage& actual, const QString& name, GoldenTolerance tolerance = {});

// Lays the widget out at `size`, shows it offscreen and lets pending layout and paint events run.
void prepareForScreenshot(QWidget& widget, QSize size);

}  // namespace nuvra::testing

#define EXPECT_MATCHES_GOLDEN(widget, name) EXPECT_TRUE(::nuvra::testing::matchesGolden((widget), QStringLiteral(name)))

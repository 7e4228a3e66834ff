#pragma once

#include <QImage>
#include <QString>
#include <gtest/gtest.h>

class QWidget;

namespace nuvra::testing {

// Compares a widget's screenshot with tests/fixtures/goldens/<name>.png ("Area/what"). A pixel differs
// when a channel is off by more than `channelTolerance`; the check fails when more than
// `differingFraction` of the pixels differ or the sizes disagree. NUVRA_UPDATE_GOLDENS=1 writes the
// golden instead; a mismatch writes the actual picture to golden-failures/<name>.png beside the test
// program for inspection.
struct GoldenTolerance {
    int channelTolerance = 16;
    double differingFraction = 0.004;
};

::testing::AssertionResult matchesGolden(QWidget& widget, const QString& name, GoldenTolerance tolerance = {});
::testing::AssertionResult matchesGolden(const QImage& actual, const QString& name, GoldenTolerance tolerance = {});

// Lays the widget out at `size`, shows it offscreen and lets pending layout and paint events run.
void prepareForScreenshot(QWidget& widget, QSize size);

}  // namespace nuvra::testing

#define EXPECT_MATCHES_GOLDEN(widget, name) EXPECT_TRUE(::nuvra::testing::matchesGolden((widget), QStringLiteral(name)))

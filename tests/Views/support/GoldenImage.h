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
// The rule looks at each small patch of change, not at a budget for the whole picture: one changed accent,
// dot, comma or word must fail however large the window, and so must an edge moved by a whole pixel, ink
// drawn in another role's colour or a faded mark, while the noise between machines passes. A pixel differs
// when a channel is off by more than `channelTolerance`, and is faintly off beyond half of it. A differing
// pixel is explained by that noise in two ways: an edge moved by part of a pixel (the value went towards a
// neighbour's beside, above or below it, by at most `sidewaysShare` of the contrast between background and
// full ink around it, and the pixels along that line gained what it lost), or another gamma (its coverage
// between the background and full ink around it became coverage^g, g between `lightestGamma` and
// `darkestGamma`). A straight run of 24 or more differing pixels that each took the value beside them on one
// side is a line moved a whole pixel, however faint, and is not explained. Differing and faintly off pixels
// within two pixels of each other form a patch; the check fails on a patch of more than one pixel that holds
// an unexplained pixel, or when the sizes disagree. A lone differing pixel is noise, unless it is a dot of one
// pixel, standing alone in one picture, that the other lost: at 9 pt that is the whole dot of an İ.
struct GoldenTolerance {
    int channelTolerance = 16;
    double sidewaysShare = 0.85;
    double lightestGamma = 0.75;
    double darkestGamma = 1.35;
};

// The comparison alone, for two pictures in memory.
::testing::AssertionResult imagesMatch(const QImage& expected, const QImage& actual, GoldenTolerance tolerance = {});

// Every push button with a title under `root` is the kit's padded button, so none is laid out with its
// title touching its border. A widget's golden checks this first.
::testing::AssertionResult everyTitledButtonKeepsItsRoom(const QWidget& root);

// Every label with text under `root` keeps the font's edge room (textEdgeRoom) above and below its text, as
// the kit's plain label does: the dot of İ and the marks of Ü, Ö and Ğ stand above the font's ascent, where a
// label sized to its text cuts them. A widget's golden checks this first too.
::testing::AssertionResult everyTextLabelKeepsItsMarkRoom(const QWidget& root);

// Every plain rule under `root` (a frame drawn as a line down or across) is the kit's hairline: one pixel
// thick, every pixel of it in the separator colour. A widget's golden checks this first too.
::testing::AssertionResult everyPlainRuleIsTheKitsHairline(QWidget& root);

::testing::AssertionResult matchesGolden(QWidget& widget, const QString& name, GoldenTolerance tolerance = {});
::testing::AssertionResult matchesGolden(const QImage& actual, const QString& name, GoldenTolerance tolerance = {});

// Lays the widget out at `size`, shows it offscreen and lets pending layout and paint events run.
void prepareForScreenshot(QWidget& widget, QSize size);

}  // namespace nuvra::testing

#define EXPECT_MATCHES_GOLDEN(widget, name) EXPECT_TRUE(::nuvra::testing::matchesGolden((widget), QStringLiteral(name)))

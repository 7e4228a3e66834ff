#include <QPoint>
#include <QRect>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "Views/support/GoldenImage.h"

namespace nuvra::testing {

namespace {

int channelOf(QRgb pixel, int which) {
    switch (which) {
        case 0:
            return qRed(pixel);
        case 1:
            return qGreen(pixel);
        case 2:
            return qBlue(pixel);
        default:
            return qAlpha(pixel);
    }
}

int worstChannelDelta(QRgb a, QRgb b) {
    int worst = 0;
    for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(channelOf(a, c) - channelOf(b, c)));
    return worst;
}

int channelAt(const QImage& picture, QPoint at, int channel) { return channelOf(picture.pixel(at), channel); }

// Rounding of the blended values, far below what a vanished or added feature of a glyph changes.
constexpr int kSidewaysSlack = 4;

// How far along a row or column the ink an edge moved by part of a pixel may land: a wide stroke's other edge.
constexpr int kBalanceReach = 16;

// How much of the ink moved along a row or column may be gained or lost on the way: glyphs drawn at another
// subpixel offset are rasterized a little sharper or softer, not lighter or darker as a whole.
constexpr double kBalanceShare = 0.5;

// An edge moved by part of a pixel moves ink, it does not make it: what one pixel loses, the pixels near it
// along the same row (or column) gain, within the stroke it belongs to. The stretch grows until it holds the
// stroke's other edge, before it reaches another glyph's. Ink drawn in another colour, or a faded mark, loses
// everywhere.
bool inkKeptAlong(const QImage& seen, const QImage& reference, QPoint at, QPoint axis, int channel) {
    const auto deltaAt = [&](QPoint p) {
        return reference.rect().contains(p) ? channelAt(seen, p, channel) - channelAt(reference, p, channel) : 0;
    };
    int sum = deltaAt(at);
    int magnitude = std::abs(sum);
    for (int reach = 1; reach <= kBalanceReach; ++reach) {
        for (const QPoint p : {at - reach * axis, at + reach * axis}) {
            sum += deltaAt(p);
            magnitude += std::abs(deltaAt(p));
        }
        if (std::abs(sum) <= kBalanceShare * magnitude + kSidewaysSlack) return true;
    }
    return false;
}

struct ChannelRange {
    int lowest = 255;
    int highest = 0;
    int contrast() const { return highest - lowest; }
};

// How far around a pixel the background and full ink of its glyph are looked for: a thin stroke of small
// text has no pixel of full ink, the letters beside it have.
constexpr int kGlyphReach = 6;

// The background and full ink of each channel around `at`, in either picture.
std::array<ChannelRange, 4> glyphRanges(const QImage& seen, const QImage& reference, QPoint at) {
    std::array<ChannelRange, 4> ranges;
    const QRect window =
        QRect(at - QPoint(kGlyphReach, kGlyphReach), at + QPoint(kGlyphReach, kGlyphReach)) & reference.rect();
    for (const QImage* picture : {&seen, &reference})
        for (int y = window.top(); y <= window.bottom(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(picture->constScanLine(y));
            for (int x = window.left(); x <= window.right(); ++x)
                for (int c = 0; c < 4; ++c) {
                    ChannelRange& range = ranges[std::size_t(c)];
                    const int value = channelOf(line[x], c);
                    range.lowest = std::min(range.lowest, value);
                    range.highest = std::max(range.highest, value);
                }
        }
    return ranges;
}

// Whether `seen` at `at` is `reference` with an edge moved by less than a pixel: its value went towards a
// neighbour's beside, above or below it, by at most `sidewaysShare` of the contrast between background and
// full ink of the glyph around it, and the ink it lost or gained went to or came from the pixels along that
// line. A glyph's side moves so under subpixel positioning (a thin stroke, never full ink itself, moves
// nearly all its ink by three quarters of a pixel), a stroke's top or bottom edge between two rows under
// another hinting. An edge moved a whole pixel turns a pixel of full ink into background; a faint line
// moved a whole pixel is seen along its length (markLinesMovedWhole).
bool movedPartWay(const QImage& seen, const QImage& reference, QPoint at, const GoldenTolerance& tolerance,
                  const std::array<ChannelRange, 4>& ranges) {
    const QRgb s = seen.pixel(at);
    const QRgb r = reference.pixel(at);
    for (const QPoint axis : {QPoint(1, 0), QPoint(0, 1)}) {
        for (const QPoint neighbour : {at - axis, at + axis}) {
            if (!reference.rect().contains(neighbour)) continue;
            const QRgb n = reference.pixel(neighbour);
            bool explained = true;
            for (int c = 0; c < 4 && explained; ++c) {
                const int delta = channelOf(s, c) - channelOf(r, c);
                if (std::abs(delta) <= tolerance.channelTolerance) continue;
                const int step = channelOf(n, c) - channelOf(r, c);
                explained =
                    (delta > 0) == (step > 0) && std::abs(delta) <= std::abs(step) + kSidewaysSlack &&
                    std::abs(delta) <= tolerance.sidewaysShare * ranges[std::size_t(c)].contrast() + kSidewaysSlack &&
                    inkKeptAlong(seen, reference, at, axis, c);
            }
            if (explained) return true;
        }
    }
    return false;
}

// Whether `seen` at `at` is `reference` under another gamma of the glyphs' coverage: measured between the
// lightest and darkest value around it (background and full ink, either way round), its coverage c became
// c^g for a gamma g in the tolerance's range. Full ink and bare background stay as they are, so ink of
// another colour or a faded mark is not explained.
bool otherGamma(const QImage& seen, const QImage& reference, QPoint at, const GoldenTolerance& tolerance,
                const std::array<ChannelRange, 4>& ranges) {
    for (int c = 0; c < 4; ++c) {
        const int was = channelAt(reference, at, c);
        const int now = channelAt(seen, at, c);
        if (std::abs(now - was) <= tolerance.channelTolerance) continue;
        const ChannelRange& range = ranges[std::size_t(c)];
        bool explained = false;
        for (const auto& [background, ink] :
             {std::pair(range.lowest, range.highest), std::pair(range.highest, range.lowest)}) {
            const double contrast = ink - background;
            const double coverage = (was - background) / contrast;
            const double seenCoverage = (now - background) / contrast;
            const double slack = kSidewaysSlack / std::abs(contrast);
            explained = explained || (seenCoverage >= std::pow(coverage, tolerance.darkestGamma) - slack &&
                                      seenCoverage <= std::pow(coverage, tolerance.lightestGamma) + slack);
        }
        if (!explained) return false;
    }
    return true;
}

enum class PixelChange : unsigned char { none, faint, explained, unexplained };

// A straight run at least this long of pixels that each took the value beside them is a line moved a whole
// pixel, however faint: glyphs shifted by part of a pixel make runs no longer than their stems.
constexpr int kMovedLineRun = 24;

// How near a pixel's value must come to its neighbour's to count as that neighbour moved over.
constexpr int kMovedMatch = 2;

bool tookNeighboursValue(const QImage& seen, const QImage& reference, QPoint at, QPoint from) {
    return reference.rect().contains(from) && worstChannelDelta(seen.pixel(at), reference.pixel(from)) <= kMovedMatch;
}

// Marks as unexplained each straight run of changed pixels, across or down, that took the values of the
// pixels beside them all on one side, the pixels on their other side unchanged or moved over too: an edge
// or a rule moved by a whole pixel. Per pixel such a move of a faint line looks like an edge moved part
// way; along the line it does not. An antialiased rule moved part way leaves one side of it between
// values, and is not taken for one moved whole.
void markLinesMovedWhole(std::vector<PixelChange>& found, const QImage& expected, const QImage& actual) {
    const int width = actual.width();
    const auto changeAt = [&](QPoint p) -> PixelChange& {
        return found[std::size_t(p.y()) * std::size_t(width) + std::size_t(p.x())];
    };
    const auto changed = [&](QPoint p) {
        return actual.rect().contains(p) &&
               (changeAt(p) == PixelChange::explained || changeAt(p) == PixelChange::unexplained);
    };
    // `along` is the run's direction, `across` the move's.
    for (const auto& [along, across] : {std::pair(QPoint(1, 0), QPoint(0, 1)), std::pair(QPoint(0, 1), QPoint(1, 0))}) {
        for (const QPoint side : {across, -across}) {
            const int lines = along.x() != 0 ? actual.height() : width;
            const int length = along.x() != 0 ? width : actual.height();
            for (int line = 0; line < lines; ++line) {
                int runStart = 0;
                int run = 0;
                for (int step = 0; step <= length; ++step) {
                    const QPoint at = along.x() != 0 ? QPoint(step, line) : QPoint(line, step);
                    const bool moved = step < length && changed(at) &&
                                       tookNeighboursValue(actual, expected, at, at - side) &&
                                       (!changed(at + side) || tookNeighboursValue(actual, expected, at + side, at));
                    if (moved) {
                        if (run++ == 0) runStart = step;
                        continue;
                    }
                    if (run >= kMovedLineRun)
                        for (int i = runStart; i < runStart + run; ++i)
                            changeAt(along.x() != 0 ? QPoint(i, line) : QPoint(line, i)) = PixelChange::unexplained;
                    run = 0;
                }
            }
        }
    }
}

std::vector<PixelChange> pixelChanges(const QImage& expected, const QImage& actual, const GoldenTolerance& tolerance) {
    std::vector<PixelChange> found(std::size_t(actual.width()) * std::size_t(actual.height()), PixelChange::none);
    for (int y = 0; y < actual.height(); ++y) {
        const QRgb* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const QRgb* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            const int worst = worstChannelDelta(a[x], e[x]);
            PixelChange& change = found[std::size_t(y) * std::size_t(actual.width()) + std::size_t(x)];
            if (2 * worst <= tolerance.channelTolerance) continue;
            if (worst <= tolerance.channelTolerance) {
                change = PixelChange::faint;
            } else {
                const QPoint at(x, y);
                const std::array<ChannelRange, 4> ranges = glyphRanges(actual, expected, at);
                const bool noise = movedPartWay(actual, expected, at, tolerance, ranges) ||
                                   movedPartWay(expected, actual, at, tolerance, ranges) ||
                                   otherGamma(actual, expected, at, tolerance, ranges);
                change = noise ? PixelChange::explained : PixelChange::unexplained;
            }
        }
    }
    markLinesMovedWhole(found, expected, actual);
    return found;
}

struct ChangedPatch {
    int pixels = 0;
    int unexplained = 0;
    QRect where;
};

// The changed pixels within this distance of each other: an accent and its letter, a comma's head and tail.
constexpr int kPatchReach = 2;

// Whether the pixel is a dot standing alone in the picture: darker (or lighter) than every pixel around it
// by more than the tolerance. At 9 pt the dot of İ is one such pixel over its letter.
bool isolatedDot(const QImage& picture, int x, int y, int tolerance) {
    if (x < 1 || y < 1 || x + 1 >= picture.width() || y + 1 >= picture.height()) return false;
    const int dot = qGray(picture.pixel(x, y));
    bool darker = true;
    bool lighter = true;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            const int around = qGray(picture.pixel(x + dx, y + dy));
            darker = darker && around - dot > tolerance;
            lighter = lighter && dot - around > tolerance;
        }
    return darker || lighter;
}

// Whether `other` at the dot's place has most of the dot gone: its value is nearer the surrounding pixels'
// than half the dot's step from them. Another gamma or a part-pixel shift leaves more of it.
bool dotGone(const QImage& dotted, const QImage& other, int x, int y) {
    int around = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0) around += qGray(dotted.pixel(x + dx, y + dy));
    around /= 8;
    return 2 * std::abs(qGray(other.pixel(x, y)) - around) < std::abs(qGray(dotted.pixel(x, y)) - around);
}

// A lone changed pixel is noise unless it is a mark of one pixel lost or gained: a dot standing alone in
// one picture and gone in the other.
bool lostOrGainedDot(const QImage& expected, const QImage& actual, int x, int y, int tolerance) {
    return (isolatedDot(expected, x, y, tolerance) && dotGone(expected, actual, x, y)) ||
           (isolatedDot(actual, x, y, tolerance) && dotGone(actual, expected, x, y));
}

std::vector<ChangedPatch> failingPatches(const std::vector<PixelChange>& found, int width, int height,
                                         const std::function<bool(int, int)>& loneChangeCounts) {
    std::vector<bool> visited(found.size(), false);
    std::vector<ChangedPatch> failing;
    std::vector<int> pending;
    for (std::size_t start = 0; start < found.size(); ++start) {
        if (found[start] == PixelChange::none || visited[start]) continue;
        ChangedPatch patch;
        visited[start] = true;
        pending.assign(1, int(start));
        while (!pending.empty()) {
            const int at = pending.back();
            pending.pop_back();
            const int x = at % width;
            const int y = at / width;
            ++patch.pixels;
            patch.unexplained += found[std::size_t(at)] == PixelChange::unexplained ? 1 : 0;
            patch.where |= QRect(x, y, 1, 1);
            for (int ny = std::max(0, y - kPatchReach); ny <= std::min(height - 1, y + kPatchReach); ++ny) {
                for (int nx = std::max(0, x - kPatchReach); nx <= std::min(width - 1, x + kPatchReach); ++nx) {
                    const std::size_t next = std::size_t(ny) * std::size_t(width) + std::size_t(nx);
                    if (found[next] == PixelChange::none || visited[next]) continue;
                    visited[next] = true;
                    pending.push_back(int(next));
                }
            }
        }
        if (patch.unexplained > 0 && (patch.pixels > 1 || loneChangeCounts(patch.where.left(), patch.where.top())))
            failing.push_back(patch);
    }
    return failing;
}

}  // namespace

::testing::AssertionResult imagesMatch(const QImage& expectedImage, const QImage& actualImage,
                                       GoldenTolerance tolerance) {
    const QImage expected = expectedImage.convertToFormat(QImage::Format_ARGB32);
    const QImage actual = actualImage.convertToFormat(QImage::Format_ARGB32);
    if (expected.size() != actual.size()) {
        return ::testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height() << " differs from "
                                             << expected.width() << "x" << expected.height();
    }
    const std::vector<ChangedPatch> failing = failingPatches(
        pixelChanges(expected, actual, tolerance), actual.width(), actual.height(),
        [&](int x, int y) { return lostOrGainedDot(expected, actual, x, y, tolerance.channelTolerance); });
    if (!failing.empty()) {
        const ChangedPatch& first = failing.front();
        return ::testing::AssertionFailure()
               << failing.size() << " patches changed beyond antialiasing noise, the first of " << first.pixels
               << " pixels (" << first.unexplained << " not an edge moved by part of a pixel nor another gamma)"
               << " within x " << first.where.left() << ".." << first.where.right() << ", y " << first.where.top()
               << ".." << first.where.bottom();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace nuvra::testing

#include "Views/support/GoldenImage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "Views/Kit/KitFonts.h"
#include "Views/Kit/Motion.h"
#include "Views/Kit/PaddedButton.h"

namespace nuvra::testing {

namespace {

QString goldenPath(const QString& name) { return QStringLiteral(NUVRA_FIXTURES_DIR "/goldens/%1.png").arg(name); }

QString failurePath(const QString& name) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("golden-failures/%1.png").arg(name));
}

bool updating() { return qEnvironmentVariable("NUVRA_UPDATE_GOLDENS") == QLatin1String("1"); }

bool writeImage(const QImage& image, const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image.save(path, "PNG");
}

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

// Rounding of the blended values, far below what a vanished or added feature of a glyph changes.
constexpr int kSidewaysSlack = 4;

// Whether `seen` at (x, y) is `reference` with its edge moved part of the way towards a neighbour's value:
// one beside it (a glyph's side moved by subpixel positioning or another gamma) or one above or below it (a
// stroke's top or bottom edge that falls between two rows, as a bold or emboldened face's do, under
// another gamma). A vanished or added feature changes its pixels by the whole step, not part of it.
bool movedPartWay(const QImage& seen, const QImage& reference, int x, int y, const GoldenTolerance& tolerance) {
    const QRgb s = seen.pixel(x, y);
    const QRgb r = reference.pixel(x, y);
    const QPoint neighbours[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const QPoint& neighbour : neighbours) {
        if (!reference.rect().contains(neighbour)) continue;
        const QRgb n = reference.pixel(neighbour);
        bool explained = true;
        for (int c = 0; c < 4 && explained; ++c) {
            const int delta = channelOf(s, c) - channelOf(r, c);
            if (std::abs(delta) <= tolerance.channelTolerance) continue;
            const int step = channelOf(n, c) - channelOf(r, c);
            explained = (delta > 0) == (step > 0) &&
                        std::abs(delta) <= tolerance.sidewaysShare * std::abs(step) + kSidewaysSlack;
        }
        if (explained) return true;
    }
    return false;
}

// Whether `seen` at (x, y) took the value a neighbour beside it has in `reference`, while that neighbour
// changed too: a glyph shifted by part of a pixel, its edge one pixel on. A vanished stroke's pixel takes
// the background's value from a neighbour that stays background.
bool tookNeighboursValue(const QImage& seen, const QImage& reference, int x, int y, const GoldenTolerance& tolerance) {
    for (const int nx : {x - 1, x + 1}) {
        if (nx < 0 || nx >= reference.width()) continue;
        const QRgb neighbour = reference.pixel(nx, y);
        if (worstChannelDelta(seen.pixel(x, y), neighbour) <= tolerance.channelTolerance &&
            worstChannelDelta(seen.pixel(nx, y), neighbour) > tolerance.channelTolerance)
            return true;
    }
    return false;
}

enum class PixelChange : unsigned char { none, faint, explained, unexplained };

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
                const bool sideways = movedPartWay(actual, expected, x, y, tolerance) ||
                                      movedPartWay(expected, actual, x, y, tolerance) ||
                                      tookNeighboursValue(actual, expected, x, y, tolerance) ||
                                      tookNeighboursValue(expected, actual, x, y, tolerance);
                change = sideways ? PixelChange::explained : PixelChange::unexplained;
            }
        }
    }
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
        if (patch.unexplained > 0 &&
            (patch.pixels > 1 || loneChangeCounts(patch.where.left(), patch.where.top())))
            failing.push_back(patch);
    }
    return failing;
}

}  // namespace

void prepareForScreenshot(QWidget& widget, QSize size) {
    widget.resize(size);
    widget.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

::testing::AssertionResult imagesMatch(const QImage& expectedImage, const QImage& actualImage,
                                       GoldenTolerance tolerance) {
    const QImage expected = expectedImage.convertToFormat(QImage::Format_ARGB32);
    const QImage actual = actualImage.convertToFormat(QImage::Format_ARGB32);
    if (expected.size() != actual.size()) {
        return ::testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height() << " differs from "
                                             << expected.width() << "x" << expected.height();
    }
    const std::vector<ChangedPatch> failing =
        failingPatches(pixelChanges(expected, actual, tolerance), actual.width(), actual.height(), [&](int x, int y) {
            return lostOrGainedDot(expected, actual, x, y, tolerance.channelTolerance);
        });
    if (!failing.empty()) {
        const ChangedPatch& first = failing.front();
        return ::testing::AssertionFailure()
               << failing.size() << " patches changed beyond antialiasing noise, the first of " << first.pixels
               << " pixels (" << first.unexplained << " not an edge moved sideways) within x " << first.where.left()
               << ".." << first.where.right() << ", y " << first.where.top() << ".." << first.where.bottom();
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult everyTitledButtonKeepsItsRoom(const QWidget& root) {
    QStringList bare;
    for (const QPushButton* button : root.findChildren<QPushButton*>()) {
        // Flat buttons are rows and links, drawn without a border to touch.
        if (button->text().isEmpty() || button->isFlat() || qobject_cast<const PaddedButton*>(button)) continue;
        bare << QStringLiteral("\"%1\" (%2)").arg(button->text(), button->objectName());
    }
    if (bare.isEmpty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "buttons made without the kit's room around their titles: "
                                         << bare.join(QStringLiteral(", ")).toStdString();
}

::testing::AssertionResult everyTextLabelKeepsItsMarkRoom(const QWidget& root) {
    QStringList bare;
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        if (label->text().isEmpty() || !label->isVisibleTo(&root)) continue;
        const int room = textEdgeRoom(label->font());
        const QMargins margins = label->contentsMargins();
        if (margins.top() < room || margins.bottom() < room)
            bare << QStringLiteral("\"%1\" (%2, %3 px above, %4 below, %5 needed)")
                        .arg(label->text(), label->objectName())
                        .arg(margins.top())
                        .arg(margins.bottom())
                        .arg(room);
    }
    if (bare.isEmpty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "labels without room for the marks above their letters: "
                                         << bare.join(QStringLiteral(", ")).toStdString();
}

::testing::AssertionResult matchesGolden(QWidget& widget, const QString& name, GoldenTolerance tolerance) {
    if (::testing::AssertionResult room = everyTitledButtonKeepsItsRoom(widget); !room) return room;
    if (::testing::AssertionResult room = everyTextLabelKeepsItsMarkRoom(widget); !room) return room;
    // A still picture shows where a transition ends, not a frame of it.
    settleMotion(*widget.window());
    QImage shot = widget.grab().toImage();
    shot.setDevicePixelRatio(1.0);
    return matchesGolden(shot, name, tolerance);
}

::testing::AssertionResult matchesGolden(const QImage& actualImage, const QString& name, GoldenTolerance tolerance) {
    const QImage actual = actualImage.convertToFormat(QImage::Format_ARGB32);
    const QString path = goldenPath(name);
    if (updating()) {
        if (!writeImage(actual, path)) return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
        return ::testing::AssertionSuccess() << "golden written";
    }
    const QImage expected = QImage(path).convertToFormat(QImage::Format_ARGB32);
    if (expected.isNull()) {
        writeImage(actual, failurePath(name));
        return ::testing::AssertionFailure()
               << "no golden at " << path.toStdString() << " (run with NUVRA_UPDATE_GOLDENS=1 to write it)";
    }
    ::testing::AssertionResult match = imagesMatch(expected, actual, tolerance);
    if (!match) {
        writeImage(actual, failurePath(name));
        return match << " against " << path.toStdString() << "; actual written to " << failurePath(name).toStdString();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace nuvra::testing

#include "Views/support/GoldenImage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <vector>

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

std::vector<bool> differingPixels(const QImage& expected, const QImage& actual, int channelTolerance) {
    std::vector<bool> differs(std::size_t(actual.width()) * std::size_t(actual.height()), false);
    for (int y = 0; y < actual.height(); ++y) {
        const QRgb* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const QRgb* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            const int worst = std::max({std::abs(qRed(a[x]) - qRed(e[x])), std::abs(qGreen(a[x]) - qGreen(e[x])),
                                        std::abs(qBlue(a[x]) - qBlue(e[x])), std::abs(qAlpha(a[x]) - qAlpha(e[x]))});
            differs[std::size_t(y) * std::size_t(actual.width()) + std::size_t(x)] = worst > channelTolerance;
        }
    }
    return differs;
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
    const int width = actual.width();
    const int height = actual.height();
    const std::vector<bool> differs = differingPixels(expected, actual, tolerance.channelTolerance);
    const auto at = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height &&
               differs[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    };
    qint64 counted = 0;
    QRect where;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!at(x, y)) continue;
            bool neighbourDiffers = false;
            for (int dy = -1; dy <= 1 && !neighbourDiffers; ++dy) {
                for (int dx = -1; dx <= 1 && !neighbourDiffers; ++dx)
                    neighbourDiffers = (dx != 0 || dy != 0) && at(x + dx, y + dy);
            }
            if (!neighbourDiffers) continue;
            ++counted;
            where |= QRect(x, y, 1, 1);
        }
    }
    if (counted > tolerance.differingPixels) {
        return ::testing::AssertionFailure()
               << counted << " pixels differ (budget " << tolerance.differingPixels << ") within x " << where.left()
               << ".." << where.right() << ", y " << where.top() << ".." << where.bottom();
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

::testing::AssertionResult matchesGolden(QWidget& widget, const QString& name, GoldenTolerance tolerance) {
    if (::testing::AssertionResult room = everyTitledButtonKeepsItsRoom(widget); !room) return room;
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

#include "Views/support/GoldenImage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <cstdlib>

#include "Views/Kit/Motion.h"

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

}  // namespace

void prepareForScreenshot(QWidget& widget, QSize size) {
    widget.resize(size);
    widget.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

::testing::AssertionResult matchesGolden(QWidget& widget, const QString& name, GoldenTolerance tolerance) {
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
        return ::testing::AssertionFailure() << "no golden at " << path.toStdString()
                                             << " (run with NUVRA_UPDATE_GOLDENS=1 to write it)";
    }
    if (expected.size() != actual.size()) {
        writeImage(actual, failurePath(name));
        return ::testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height() << " differs from golden "
                                             << expected.width() << "x" << expected.height() << "; actual written to "
                                             << failurePath(name).toStdString();
    }
    qint64 differing = 0;
    for (int y = 0; y < actual.height(); ++y) {
        const QRgb* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const QRgb* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            const int worst = std::max({std::abs(qRed(a[x]) - qRed(e[x])), std::abs(qGreen(a[x]) - qGreen(e[x])),
                                        std::abs(qBlue(a[x]) - qBlue(e[x])), std::abs(qAlpha(a[x]) - qAlpha(e[x]))});
            if (worst > tolerance.channelTolerance) ++differing;
        }
    }
    const double fraction = double(differing) / double(std::max<qint64>(1, qint64(actual.width()) * actual.height()));
    if (fraction > tolerance.differingFraction) {
        writeImage(actual, failurePath(name));
        return ::testing::AssertionFailure() << differing << " pixels (" << fraction * 100 << "%) differ from "
                                             << path.toStdString() << "; actual written to "
                                             << failurePath(name).toStdString();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace nuvra::testing

/*
 * Checks a widget's screenshot, or a picture already in memory, against a stored PNG. The widget
 * path first inspects the child widgets in three checks, ends running transitions, then grabs the
 * pixels and hands them to the picture path. There the picture either replaces the stored one, in
 * update mode, or is judged against it by imagesMatch. Failures come back as gtest assertion
 * results.
 */
#include "Views/support/GoldenImage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/Motion.h"
#include "Views/Kit/PaddedButton.h"

namespace nuvra::testing {

namespace {

// NUVRA_FIXTURES_DIR is joined to the pattern at compile time, so updating writes to the same
// folder that comparing reads. A slash in the name makes a subfolder.
QString goldenPath(const QString& name) { return QStringLiteral(NUVRA_FIXTURES_DIR "/goldens/%1.png").arg(name); }

// Built from the program's own folder, so a test that changes the working folder does not move it.
QString failurePath(const QString& name) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("golden-failures/%1.png").arg(name));
}

bool updating() { return qEnvironmentVariable("NUVRA_UPDATE_GOLDENS") == QLatin1String("1"); }

// QImage::save does not create folders, so the path is made first. If that fails, the save fails
// too and the result is false.
bool writeImage(const QImage& image, const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image.save(path, "PNG");
}

}  // namespace

// The second pass gives a turn to events that handlers queued during the first. matchesGolden does
// not call this, so a test sets the size beforehand.
void prepareForScreenshot(QWidget& widget, QSize size) {
    widget.resize(size);
    widget.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

::testing::AssertionResult everyTitledButtonKeepsItsRoom(const QWidget& root) {
    QStringList bare;
    // The search goes through all levels below the root but leaves out the root itself. Hidden
    // buttons count here, unlike hidden labels in the next check.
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
        // Visibility is taken relative to the root, so labels on a hidden page are skipped even
        // though the root itself need not be on screen.
        if (label->text().isEmpty() || !label->isVisibleTo(&root)) continue;
        const int room = textEdgeRoom(label->font());
        const QMargins margins = label->contentsMargins();
        // Each side must have the room by itself: if 2 px are needed, 2 above and 1 below fails.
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

::testing::AssertionResult everyPlainRuleIsTheKitsHairline(QWidget& root) {
    QStringList odd;
    for (QFrame* frame : root.findChildren<QFrame*>()) {
        const QFrame::Shape shape = frame->frameShape();
        if ((shape != QFrame::HLine && shape != QFrame::VLine) || frame->frameShadow() != QFrame::Plain ||
            !frame->isVisibleTo(&root))
            continue;
        // The thickness is the side across the line, so a horizontal rule 200 wide and 3 high
        // counts as 3 and fails even in the right colour.
        const int thickness = shape == QFrame::HLine ? frame->height() : frame->width();
        // RGB32 pixels read back with full alpha, as QColor::rgb() gives it, so the comparison
        // below depends on colour alone.
        const QImage drawn = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb separator = kitColor(ColorRole::separator).rgb();
        int otherInk = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) otherInk += drawn.pixel(x, y) == separator ? 0 : 1;
        if (thickness != 1 || otherInk > 0)
            odd << QStringLiteral("%1 (%2, %3 px thick, %4 pixels not in the separator colour)")
                       .arg(frame->objectName(), QString::fromLatin1(frame->parentWidget()->metaObject()->className()))
                       .arg(thickness)
                       .arg(otherInk);
    }
    if (odd.isEmpty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rules that are not the kit's hairline: "
                                         << odd.join(QStringLiteral(", ")).toStdString();
}

::testing::AssertionResult matchesGolden(QWidget& widget, const QString& name, GoldenTolerance tolerance) {
    // The first failed check ends the call before any picture is taken, so in update mode too no
    // golden is written for such a widget.
    if (::testing::AssertionResult room = everyTitledButtonKeepsItsRoom(widget); !room) return room;
    if (::testing::AssertionResult room = everyTextLabelKeepsItsMarkRoom(widget); !room) return room;
    if (::testing::AssertionResult rules = everyPlainRuleIsTheKitsHairline(widget); !rules) return rules;
    // A still picture shows where a transition ends, not a frame of it.
    settleMotion(*widget.window());
    QImage shot = widget.grab().toImage();
    // This changes the ratio stored with the picture, not its pixels: at a ratio of 2, a widget of
    // 100 by 50 still gives 200 by 100 pixels.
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
    // A missing or unreadable file loads as a null image, and converting a null image leaves it
    // null, so this one test covers both.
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

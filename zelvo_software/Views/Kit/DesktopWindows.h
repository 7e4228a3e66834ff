#pragma once

#include <QMargins>
#include <QRect>
#include <QString>

class QWidget;

namespace nuvra {

// What the views take into account of the desktop's window manager: where a window of theirs goes over
// another, and how wide a window must be for the manager to show its title whole.

// The frame of `frameSize` centred over `over`, then moved inside `workArea` (as much of it as fits: a frame
// larger than the area keeps its top left corner in it).
QRect centredInside(const QRect& over, const QSize& frameSize, const QRect& workArea);

// Where a placed window may reach: the screen's work area alone (a window of its own), or also wherever the
// window under it reaches (a sheet, which stays over a window pushed past the screen's edge).
enum class PlacementBounds { workArea, workAreaAndWindow };

// Places `window` (a top-level widget) centred over the frame of `over`'s window as it is now, inside the
// bounds on the screen that window is on (the work area leaves the panels out). A window not yet shown
// takes the decorations of `over`'s window for its own.
void placeOver(QWidget* window, const QWidget* over, PlacementBounds bounds = PlacementBounds::workArea);

// Keeps a sheet (a top-level widget with a parent) placed over its parent's window (workAreaAndWindow): as
// it shows, once its size is settled, and whenever that window is shown, moved or resized while the sheet
// shows. Once a sheet.
void keepOverItsWindow(QWidget* sheet);

// The width a window needs for the window manager to show `title` whole in its title bar: the title in a
// bold title font no smaller than the interface's, beside the manager's icon and buttons; never less than a
// small alert's width.
int widthForTitle(const QString& title);

}  // namespace nuvra

#pragma once

class QWidget;

namespace nuvra::DropGuard {

// What a drag may do to the application's windows, settled before any of them sees it: a drag from
// elsewhere is offered a copy only, so every target answers "copy" or refuses (a source that honours
// "move" deletes its original); no text field takes a dragged file (its path would be typed in); and a
// field marked with `refuseAllDrops` takes no drop at all. One filter on the application does it for
// every window, the panels Qt draws itself among them. Installing it again does nothing.
void install();

// A field whose text must come from the keyboard alone: a password, or a hint written in the clear.
// Password fields mark themselves.
void refuseAllDrops(QWidget* field);

}  // namespace nuvra::DropGuard

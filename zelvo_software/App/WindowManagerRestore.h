#pragma once

class QWindow;

namespace nuvra {

// Asks the X window manager to bring a minimised or unmapped top-level window back, as a pager or a task
// bar does: a map request (which a manager takes as "un-minimise", and which maps the window where no
// manager runs) and _NET_ACTIVE_WINDOW. The window is never withdrawn on the way. Does nothing off X11.
void askWindowManagerToRestore(const QWindow& window);

}  // namespace nuvra

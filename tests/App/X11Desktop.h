#pragma once

// The X display as the end-to-end tests see it past Qt: what the server maps and stacks, a window manager
// (openbox) of the test's own, and keys typed through the server.

#include <xcb/xcb.h>

#include <QProcess>
#include <QRect>
#include <QString>
#include <QWidget>

namespace nuvra::testing {

// Whether the server shows the window (mapped, viewable) and Qt takes it for exposed.
bool isOnScreen(const QWidget& window);
// Whether the server stacks `upper` above `lower`.
bool isAbove(const QWidget& upper, const QWidget& lower);

// What a window manager does when the user minimises a window: it unmaps it, and says so in WM_STATE
// (`sayIconic`), or says nothing Qt reads (a manager that announces _NET_WM_STATE_HIDDEN and then does not
// set it, or hides the window its own way). Qt then still takes the window for shown. Taken off until it
// stays off: a window just shown may still be mapped by a request under way.
bool minimise(const QWidget& window, bool sayIconic);
// What the manager says of a window it shows again.
void sayShown(const QWidget& window);

// Whether xdotool and openbox are installed.
bool canDriveAWindowManager();

// openbox on the test's display for as long as it lives: the window manager the user had.
class Openbox {
public:
    Openbox();
    ~Openbox();
    bool isRunning() const { return m_running; }

private:
    QProcess m_process;
    bool m_running = false;
};

// Minimised as the user does it, through the window manager.
bool minimiseThroughTheManager(const QWidget& window);
// Moved as the user or a tool moves it, through the window manager (the window itself to `to`).
bool moveThroughTheManager(const QWidget& window, const QPoint& to);
// Where the X server has the window (its own area, not the manager's frame), whatever Qt believes.
QRect serverGeometry(const QWidget& window);

// A panel at the screen's bottom edge, `height` pixels high, that reserves its strip (_NET_WM_STRUT_PARTIAL)
// for as long as it lives: the manager's work area leaves it out, as trayer's or a desktop's panel does.
class BottomPanel {
public:
    explicit BottomPanel(int height);
    ~BottomPanel();
    BottomPanel(const BottomPanel&) = delete;
    BottomPanel& operator=(const BottomPanel&) = delete;

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_window = XCB_WINDOW_NONE;
};
// The window whose X input focus it is.
xcb_window_t inputFocus();
// The focus given to the window itself, past the window manager, as openbox gives it for a moment when it
// maps the window anew while its sheets come back.
bool focusThroughTheServer(const QWidget& window);
// Keys typed as the user does, through the X server to whichever window has its focus.
bool typeThroughTheServer(const QString& text);

// Watches a managed window from a connection of its own for a withdrawal: the manager that lets go of a
// withdrawn window deletes its WM_STATE.
class WithdrawalWatch {
public:
    explicit WithdrawalWatch(const QWidget& window);
    ~WithdrawalWatch();
    WithdrawalWatch(const WithdrawalWatch&) = delete;
    WithdrawalWatch& operator=(const WithdrawalWatch&) = delete;
    bool sawWithdrawal();

private:
    xcb_connection_t* m_connection;
    xcb_atom_t m_state = XCB_ATOM_NONE;
    bool m_withdrawn = false;
};

}  // namespace nuvra::testing

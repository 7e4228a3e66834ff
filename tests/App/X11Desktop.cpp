/*
 * Lets tests see and change windows as the X server has them, not as Qt believes them to be. The
 * queries and direct changes use short-lived xcb connections of their own, apart from Qt's, so
 * Qt's pending requests are synced before stacking, visibility or geometry is read. Actions that
 * should pass through the window manager, or imitate the user's typing, run xdotool instead.
 * Openbox, BottomPanel and WithdrawalWatch hold their process or connection for as long as the
 * object lives. Replies from xcb belong to the caller and are released with free().
 */
#include "App/X11Desktop.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "App/DesktopDriver.h"

namespace nuvra::testing {

namespace {

// The X server's top-level windows, lowest first.
std::vector<xcb_window_t> stackingOrder() {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    std::vector<xcb_window_t> order;
    // xcb_connect() returns an object even when it fails, so the error is asked for separately and
    // the disconnect below runs either way. On failure the list stays empty.
    if (!xcb_connection_has_error(connection)) {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        // The display name picks the screen: ":0.1" gives 1, so the iterator moves on once from
        // the first.
        for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
        if (xcb_query_tree_reply_t* tree =
                xcb_query_tree_reply(connection, xcb_query_tree(connection, screens.data->root), nullptr)) {
            const xcb_window_t* children = xcb_query_tree_children(tree);
            // The children lie inside the reply, so they are copied before it is freed.
            order.assign(children, children + xcb_query_tree_children_length(tree));
            free(tree);
        }
    }
    xcb_disconnect(connection);
    return order;
}

// ICCCM's WM_STATE values.
constexpr uint32_t kNormalState = 1;
constexpr uint32_t kIconicState = 3;

// Only queues the change; the caller must flush before it disconnects. The property's type is the
// WM_STATE atom itself, and its second value, the icon window, is left at none.
void setWindowManagerState(xcb_connection_t* connection, xcb_window_t id, uint32_t state) {
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 8, "WM_STATE"), nullptr);
    const uint32_t value[2] = {state, XCB_NONE};
    if (atom) xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom->atom, atom->atom, 32, 2, value);
    free(atom);
}

void takeOffScreen(const QWidget& window, bool sayIconic) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const auto id = xcb_window_t(window.winId());
    // Requests on one connection are handled in order, so whoever hears of the unmapping can
    // already read the iconic state.
    if (sayIconic) setWindowManagerState(connection, id, kIconicState);
    xcb_unmap_window(connection, id);
    // Requests wait in a local buffer, and disconnecting does not send them.
    xcb_flush(connection);
    xcb_disconnect(connection);
}

bool windowManagerRuns() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 24, "_NET_SUPPORTING_WM_CHECK"), nullptr);
    bool found = false;
    if (atom) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
        // A manager following EWMH keeps this property on the root window. When it is absent the
        // reply still comes, with a length of 0.
        found = reply && xcb_get_property_value_length(reply) > 0;
        free(reply);
    }
    free(atom);
    xcb_disconnect(connection);
    return found;
}

}  // namespace

bool isAbove(const QWidget& upper, const QWidget& lower) {
    QApplication::sync();
    const std::vector<xcb_window_t> order = stackingOrder();
    const auto at = [&order](const QWidget& widget) {
        return std::find(order.begin(), order.end(), xcb_window_t(widget.winId())) - order.begin();
    };
    // A widget that is not found gets the index order.size(). With three windows, an upper at 2
    // and a lower at 0 give true; a missing upper fails the first test, and a missing lower gives
    // 2 > 3, false. Only direct children of the root are listed, so a window that a manager has
    // put inside a frame is not found.
    return at(upper) < qsizetype(order.size()) && at(upper) > at(lower);
}

bool isOnScreen(const QWidget& window) {
    QApplication::sync();
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, xcb_window_t(window.winId())), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    free(attributes);
    xcb_disconnect(connection);
    // Viewable means that the window and all its ancestors are mapped. Qt learns of that later,
    // through events, so both must agree, and callers poll for the result.
    return viewable && window.windowHandle() && window.windowHandle()->isExposed();
}

// Taken off until it stays off: a window just shown may still be mapped by a request under way.
bool minimise(const QWidget& window, bool sayIconic) {
    return waitFor([&] {
        if (isOnScreen(window)) takeOffScreen(window, sayIconic);
        // A late map request can take effect during this pause; the check then fails and the next
        // round unmaps the window again.
        QTest::qWait(50);
        return !isOnScreen(window);
    });
}

// What the manager says of a window it shows again.
void sayShown(const QWidget& window) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // Changes the property only; the window is not mapped here.
    setWindowManagerState(connection, xcb_window_t(window.winId()), kNormalState);
    xcb_flush(connection);
    xcb_disconnect(connection);
}

// Keys typed as the user does, through the X server to whichever window has its focus.
bool typeThroughTheServer(const QString& text) {
    QProcess xdotool;
    // Started without blocking, since the application under test receives its key events on this
    // same thread.
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
    return waitFor([&] { return xdotool.state() == QProcess::NotRunning; }) && xdotool.exitCode() == 0;
}

bool canDriveAWindowManager() {
    return !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty();
}

Openbox::Openbox() {
    m_process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    // A started process does not manage windows yet, so the wait goes on until the root window
    // announces a manager.
    m_running = m_process.waitForStarted() && waitFor(windowManagerRuns);
}

Openbox::~Openbox() {
    m_process.terminate();
    // Asks for a normal exit first and kills after 10 s. The last wait lets the process end before
    // its QProcess is destroyed.
    if (!m_process.waitForFinished(10'000)) m_process.kill();
    m_process.waitForFinished();
}

// Minimised as the user does it, through the window manager.
bool minimiseThroughTheManager(const QWidget& window) {
    const int status = QProcess::execute(
        QStringLiteral("xdotool"),
        {QStringLiteral("windowminimize"), QStringLiteral("--sync"), QString::number(window.winId())});
    // execute() blocks this thread, so Qt may hear of the unmapping only afterwards; hence the
    // further wait.
    return status == 0 && waitFor([&] { return !isOnScreen(window); });
}

bool moveThroughTheManager(const QWidget& window, const QPoint& to) {
    // True means only that xdotool succeeded. Where the window ended up is for serverGeometry() to
    // tell.
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("windowmove"), QStringLiteral("--sync"), QString::number(window.winId()),
                              QString::number(to.x()), QString::number(to.y())}) == 0;
}

QRect serverGeometry(const QWidget& window) {
    QApplication::sync();
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const auto id = xcb_window_t(window.winId());
    QRect area;
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
    if (geometry) {
        // The geometry's own position is relative to the parent, which may be the manager's frame.
        // Translating the window's origin gives root coordinates: at 1,20 inside a frame at
        // 100,100 it yields 101,120. The size leaves the frame out, and a missing reply leaves the
        // rectangle empty.
        xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, id, geometry->root, 0, 0), nullptr);
        if (at) area = QRect(at->dst_x, at->dst_y, geometry->width, geometry->height);
        free(at);
    }
    free(geometry);
    xcb_disconnect(connection);
    return area;
}

namespace {
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return found;
}
}  // namespace

BottomPanel::BottomPanel(int height) : m_connection(xcb_connect(nullptr, nullptr)) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_window = xcb_generate_id(m_connection);
    // On a screen 768 high, a panel of 48 starts at 720.
    const int16_t top = int16_t(screen->height_in_pixels - height);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, top, screen->width_in_pixels,
                      uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    const xcb_atom_t dock = atom(m_connection, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, atom(m_connection, "_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &dock);
    // left, right, top, bottom, then the start and end of each edge's strip.
    const uint32_t strut[12] = {0, 0, 0, uint32_t(height), 0, 0, 0, 0, 0, 0, 0, uint32_t(screen->width_in_pixels - 1)};
    // Entry 3 reserves the height at the bottom; entries 10 and 11 give the strip's first and last
    // column, 0 to 1023 on a screen 1024 wide.
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, atom(m_connection, "_NET_WM_STRUT_PARTIAL"),
                        XCB_ATOM_CARDINAL, 32, 12, strut);
    // Mapped last, so the manager finds the dock type and the strut already set. The connection
    // stays open because the server destroys a client's windows when it closes.
    xcb_map_window(m_connection, m_window);
    xcb_flush(m_connection);
}

BottomPanel::~BottomPanel() {
    xcb_destroy_window(m_connection, m_window);
    xcb_flush(m_connection);
    xcb_disconnect(m_connection);
}

// The window whose X input focus it is.
xcb_window_t inputFocus() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    // XCB_NONE can mean that no reply came or that no window has the focus.
    const xcb_window_t focus = reply ? reply->focus : XCB_NONE;
    free(reply);
    xcb_disconnect(connection);
    return focus;
}

// The focus given to the window itself, past the window manager, as openbox gives it for a moment when it
// maps the window anew while its sheets come back.
bool focusThroughTheServer(const QWidget& window) {
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                                                         QString::number(window.winId())}) == 0;
}

WithdrawalWatch::WithdrawalWatch(const QWidget& window) : m_connection(xcb_connect(nullptr, nullptr)) {
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, 8, "WM_STATE"), nullptr);
    m_state = atom ? atom->atom : XCB_ATOM_NONE;
    free(atom);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Event masks are kept per client, so this selection leaves the one Qt made on the same window
    // untouched.
    xcb_change_window_attributes(m_connection, xcb_window_t(window.winId()), XCB_CW_EVENT_MASK, &mask);
    // Once the server has the mask, every later change is seen.
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

WithdrawalWatch::~WithdrawalWatch() { xcb_disconnect(m_connection); }

bool WithdrawalWatch::sawWithdrawal() {
    QApplication::sync();
    // The reply comes after the events the server sent before it, so once it is here the loop can
    // read them all without blocking.
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        // The top bit marks events sent by another client and is masked off before comparing.
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* change = reinterpret_cast<xcb_property_notify_event_t*>(event);
            // Only deletion counts; a switch to iconic writes a new value and is passed over. The
            // flag is never cleared here, so one withdrawal is reported by every later call.
            if (change->atom == m_state && change->state == XCB_PROPERTY_DELETE) m_withdrawn = true;
        }
        free(event);
    }
    return m_withdrawn;
}

}  // namespace nuvra::testing

#include "App/WindowManagerRestore.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>

namespace nuvra {

namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name, std::size_t length) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(length), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

xcb_window_t rootOf(xcb_connection_t* connection, xcb_window_t window) {
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    const xcb_window_t root = geometry ? geometry->root : xcb_window_t(XCB_WINDOW_NONE);
    std::free(geometry);
    return root;
}

}  // namespace

void askWindowManagerToRestore(const QWindow& window) {
    // Other platforms (offscreen among them) may answer the X11 interface with no connection behind it.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !window.handle()) return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    const auto id = xcb_window_t(window.winId());
    // A withdrawal followed at once by a new map races a reparenting manager (openbox): one that handles the
    // map before the withdrawal leaves the window withdrawn. A map request alone changes nothing but the
    // state the manager keeps of the window.
    xcb_map_window(connection, id);
    static constexpr char kActiveWindow[] = "_NET_ACTIVE_WINDOW";
    const xcb_atom_t active = internAtom(connection, kActiveWindow, sizeof kActiveWindow - 1);
    const xcb_window_t root = rootOf(connection, id);
    if (active != XCB_ATOM_NONE && root != XCB_WINDOW_NONE) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = active;
        message.data.data32[0] = 2;  // from a pager: the user asked for the window
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&message));
    }
    xcb_flush(connection);
}

}  // namespace nuvra

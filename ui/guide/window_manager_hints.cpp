#include "ui/guide/window_manager_hints.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>

#ifdef TOVALINE_HAVE_XCB

#include "ui/widgets/x11_atom.h"

#include <xcb/xcb.h>

namespace tovaline {

namespace {

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

void setSkipTaskbar(QWidget* window) {
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    const xcb_atom_t state = internX11Atom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = internX11Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE)
        return;
    // Qt has no setting for this on X11 short of Qt::Tool, whose utility type some window
    // managers keep above every other window. On a window that is not mapped yet the state is
    // a plain property, read by the window manager when it maps the window.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, xcb_window_t(window->winId()), state,
                        XCB_ATOM_ATOM, 32, 1, &skipTaskbar);
    xcb_flush(connection);
}

void setStartupId(QWidget* window, const QByteArray& startupId) {
    xcb_connection_t* connection = x11Connection();
    if (!connection || startupId.isEmpty())
        return;
    const xcb_atom_t property = internX11Atom(connection, "_NET_STARTUP_ID");
    const xcb_atom_t utf8 = internX11Atom(connection, "UTF8_STRING");
    if (property == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), property,
                        utf8, 8, uint32_t(startupId.size()), startupId.constData());
    xcb_flush(connection);
}

} // namespace tovaline

#else

namespace tovaline {

// On Windows the guide window, owned by the query window, gets no taskbar button of its own.
void setSkipTaskbar(QWidget*) {}

// Windows gives the focus to a window opened by the program that has it.
void setStartupId(QWidget*, const QByteArray&) {}

} // namespace tovaline

#endif

/*
 * Reads and writes X11 window properties over the connection Qt opened, looked up anew on each
 * call. Each function interns its names first, one blocking round trip each, and returns 0, empty
 * or nothing when the connection, the window or an atom is missing. Without TOVALINE_HAVE_XCB, the
 * stubs below give those same results.
 */
#include "ui/widgets/x11_properties.h"

#ifdef TOVALINE_HAVE_XCB

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace tovaline::x11 {

namespace {

// Null before a QGuiApplication exists, or when it does not run on X11.
xcb_connection_t* connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

std::uint32_t atom(const char* name) {
    xcb_connection_t* x = connection();
    if (!x)
        return XCB_ATOM_NONE;
    // An unknown name is created on the server rather than answered with None.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : std::uint32_t(XCB_ATOM_NONE);
}

std::uint32_t rootWindow() {
    xcb_connection_t* x = connection();
    return x ? xcb_setup_roots_iterator(xcb_get_setup(x)).data->root : 0;
}

std::vector<std::uint32_t> values(std::uint32_t window, const char* property) {
    xcb_connection_t* x = connection();
    const xcb_atom_t name = atom(property);
    if (!x || !window || name == XCB_ATOM_NONE)
        return {};
    // Reads at most 4096 32-bit units from offset 0 and leaves the property in place.
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(
            x, xcb_get_property(x, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr),
        &std::free);
    // An unset property replies with format 0; 8- and 16-bit properties read empty as well.
    if (!reply || reply->format != 32)
        return {};
    const auto* begin = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The value length is counted in bytes here, hence the division by 4.
    return {begin, begin + xcb_get_property_value_length(reply.get()) / 4};
}

void write(std::uint32_t window, const char* property, const char* type, int format,
           std::size_t count, const void* data, bool append) {
    xcb_connection_t* x = connection();
    const xcb_atom_t name = atom(property);
    const xcb_atom_t typeAtom = atom(type);
    if (!x || !window || name == XCB_ATOM_NONE || typeAtom == XCB_ATOM_NONE)
        return;
    xcb_change_property(x, append ? XCB_PROP_MODE_APPEND : XCB_PROP_MODE_REPLACE, window, name,
                        typeAtom, uint8_t(format), uint32_t(count), data);
    // Flushed so the request is sent now rather than left in XCB's output buffer.
    xcb_flush(x);
}

} // namespace tovaline::x11

#else

namespace tovaline::x11 {

std::uint32_t atom(const char*) {
    return 0;
}
std::uint32_t rootWindow() {
    return 0;
}
std::vector<std::uint32_t> values(std::uint32_t, const char*) {
    return {};
}
void write(std::uint32_t, const char*, const char*, int, std::size_t, const void*, bool) {}

} // namespace tovaline::x11

#endif

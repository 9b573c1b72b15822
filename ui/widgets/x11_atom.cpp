/*
 * Interns an atom on the given XCB connection in one blocking round trip, creating it on the
 * server if it is new.
 */
#include "ui/widgets/x11_atom.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace tovaline {

std::uint32_t internX11Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    // XCB allocates the reply with malloc, so free releases it once the atom is copied out.
    std::free(reply);
    return atom;
}

} // namespace tovaline

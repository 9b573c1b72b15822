#pragma once

#include <cstdint>

struct xcb_connection_t;

namespace tovaline {

// The X11 atom of `name` on `connection`, or 0 (XCB_ATOM_NONE) if the server gave none. Built
// only where there is X11 (the library defines TOVALINE_HAVE_XCB for its users there).
std::uint32_t internX11Atom(xcb_connection_t* connection, const char* name);

} // namespace tovaline

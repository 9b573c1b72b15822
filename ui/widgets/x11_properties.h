#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tovaline::x11 {

// Window properties on the X server of the application's X11 connection, for what an X11 window
// manager reads or writes beyond what Qt does. Off X11 (Windows, Wayland) there is no such
// connection: atoms are 0, properties read empty and writes do nothing.

std::uint32_t atom(const char* name); // 0 (None) if the server gave none
std::uint32_t rootWindow();           // 0 off X11

// A property of 32-bit values (atoms, windows, cardinals) of any type; empty if unset.
std::vector<std::uint32_t> values(std::uint32_t window, const char* property);

// Writes `count` items of `format` bits (8 or 32) as a property of `type`, replacing it or, with
// `append`, adding to it. On a window that is not mapped yet it is a plain property, read by
// the window manager when it maps the window.
void write(std::uint32_t window, const char* property, const char* type, int format,
           std::size_t count, const void* data, bool append = false);

} // namespace tovaline::x11

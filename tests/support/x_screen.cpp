/*
 * Looks at and drives the X screen the way a person would. XScreen holds one xcb connection and
 * the root of the default screen. It reads EWMH properties the window manager keeps on the root
 * and on client windows to find windows by pid and title, the active window, and client and frame
 * rectangles, and it copies root pixels into a QImage. The free functions move the pointer, click
 * and type through xdotool, with human-length pauses. waitUntil is the polling loop used to wait
 * for the screen to catch up. A failed connection leaves connection_ null, and findWindow,
 * clientArea and grab then return empty results.
 */
#include "tests/support/x_screen.h"

#include "tests/support/process.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace tovaline::test {
namespace {

// xcb allocates replies with malloc and leaves freeing them to the caller; Owned frees them on
// scope exit and holds nothing for a failed reply.
template <class Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;
template <class Reply> Owned<Reply> owned(Reply* reply) {
    return Owned<Reply>(reply, &std::free);
}

// A person takes this long between pointing and pressing, and between keys.
constexpr auto kHumanPause = std::chrono::milliseconds(150);

} // namespace

XScreen::XScreen() {
    int screenNumber = 0;
    // A null display name means $DISPLAY, and screenNumber is taken from it. For example, ":0.1"
    // gives 1.
    connection_ = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns a connection object even on failure, and that object must still be
    // disconnected.
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // The roots iterator starts at screen 0, so it is stepped forward to the chosen screen.
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    root_ = screens.data->root;
}

XScreen::~XScreen() {
    if (connection_)
        xcb_disconnect(connection_);
}

unsigned XScreen::internAtom(const char* name) const {
    auto reply = owned(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : unsigned(XCB_ATOM_NONE);
}

std::vector<unsigned> XScreen::windowsProperty(unsigned long window, const char* property) const {
    auto reply = owned(xcb_get_property_reply(connection_,
                                              xcb_get_property(connection_, 0, xcb_window_t(window),
                                                               internAtom(property),
                                                               XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
                                              nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

std::string XScreen::windowsText(unsigned long window, const char* property) const {
    auto reply = owned(xcb_get_property_reply(connection_,
                                              xcb_get_property(connection_, 0, xcb_window_t(window),
                                                               internAtom(property),
                                                               internAtom("UTF8_STRING"), 0, 1024),
                                              nullptr));
    if (!reply || reply->format != 8)
        return {};
    return {static_cast<const char*>(xcb_get_property_value(reply.get())),
            std::size_t(xcb_get_property_value_length(reply.get()))};
}

unsigned long XScreen::findWindow(pid_t pid, const std::string& title) const {
    if (!connection_)
        return 0;
    for (unsigned window : windowsProperty(root_, "_NET_CLIENT_LIST")) {
        // A pid of 0 matches any owner. The title must match exactly, and the first window in the
        // manager's client list wins.
        if ((!pid || windowPid(window) == pid) && windowsText(window, "_NET_WM_NAME") == title)
            return window;
    }
    return 0;
}

pid_t XScreen::windowPid(unsigned long window) const {
    const std::vector<unsigned> pid = windowsProperty(window, "_NET_WM_PID");
    // 0 when the window carries no _NET_WM_PID.
    return pid.empty() ? 0 : pid_t(pid.front());
}

unsigned long XScreen::activeWindow() const {
    const std::vector<unsigned> active = windowsProperty(root_, "_NET_ACTIVE_WINDOW");
    return active.empty() ? 0 : active.front();
}

QRect XScreen::clientArea(unsigned long window) const {
    if (!connection_ || !window)
        return {};
    auto attributes = owned(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, xcb_window_t(window)), nullptr));
    // An unmapped window gives an empty rectangle, so callers can wait for it to appear.
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return {};
    auto geometry = owned(xcb_get_geometry_reply(
        connection_, xcb_get_geometry(connection_, xcb_window_t(window)), nullptr));
    // Geometry x and y are relative to the parent, which can be the window manager's frame, so the
    // origin is translated to root coordinates.
    auto origin = owned(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, xcb_window_t(window), root_, 0, 0),
        nullptr));
    if (!geometry || !origin)
        return {};
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

QRect XScreen::frameArea(unsigned long window) const {
    const QRect client = clientArea(window);
    const std::vector<unsigned> extents = windowsProperty(window, "_NET_FRAME_EXTENTS");
    if (client.isEmpty() || extents.size() != 4)
        return client;
    // left, right, top, bottom
    return client.adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
}

QImage XScreen::grab(const QRect& area) const {
    if (!connection_ || area.isEmpty())
        return {};
    // Pending requests are sent first so the image reflects them.
    xcb_flush(connection_);
    auto image = owned(xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, int16_t(area.x()),
                      int16_t(area.y()), uint16_t(area.width()), uint16_t(area.height()), ~0u),
        nullptr));
    // Expects 4 bytes a pixel; a 10x10 area needs at least 400 bytes, or the result is empty.
    if (!image || xcb_get_image_data_length(image.get()) < area.width() * area.height() * 4)
        return {};
    // A 24-bit screen sends 32 bits a pixel, blue first: Qt's RGB32 on a little-endian machine.
    QImage result(area.size(), QImage::Format_RGB32);
    const uint8_t* data = xcb_get_image_data(image.get());
    for (int y = 0; y < area.height(); ++y)
        std::memcpy(result.scanLine(y), data + std::size_t(y) * area.width() * 4,
                    std::size_t(area.width()) * 4);
    return result;
}

void movePointer(const QPoint& rootPoint) {
    const std::string x = std::to_string(rootPoint.x()), y = std::to_string(rootPoint.y());
    // Not --sync: it waits for the pointer to move, forever if it is already there.
    shellOutput("xdotool mousemove " + x + " " + y);
    waitUntil([&] {
        // A prefix test on xdotool's output. The trailing space stops a target of x:12 y:34 from
        // matching "x:12 y:345".
        return shellOutput("xdotool getmouselocation").rfind("x:" + x + " y:" + y + " ", 0) == 0;
    });
}

void clickAt(const QPoint& rootPoint) {
    movePointer(rootPoint);
    // Pauses before and after the click so the program sees a press at rest, as from a hand.
    std::this_thread::sleep_for(kHumanPause);
    shellOutput("xdotool click 1");
    std::this_thread::sleep_for(kHumanPause);
}

void pressKeys(const std::string& keys) {
    // Keys are a space-separated xdotool list, 150 ms apart.
    shellOutput("xdotool key --delay " + std::to_string(kHumanPause.count()) + " " + keys);
    std::this_thread::sleep_for(kHumanPause);
}

void typeText(const std::string& text) {
    // Characters go 75 ms apart; the text is single-quoted so the shell passes it as one argument.
    shellOutput("xdotool type --delay " + std::to_string(kHumanPause.count() / 2) + " '" + text +
                "'");
    std::this_thread::sleep_for(kHumanPause);
}

void XScreen::moveWindow(unsigned long window, const QPoint& topLeft) const {
    const QRect before = clientArea(window);
    shellOutput("xdotool windowmove " + std::to_string(window) + " " + std::to_string(topLeft.x()) +
                " " + std::to_string(topLeft.y()));
    // Polls until the client area's top-left differs from before, so the call returns only after
    // the window manager has moved the window.
    waitUntil([&] { return clientArea(window).topLeft() != before.topLeft(); });
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before any sleep, so one that already holds returns at once;
    // otherwise it is polled every 25 ms until it holds or the deadline passes.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return true;
}

} // namespace tovaline::test

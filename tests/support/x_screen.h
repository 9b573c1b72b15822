#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

struct xcb_connection_t;

namespace tovaline::test {

// The test's own view of the X server in DISPLAY: the windows the window manager manages, where
// their client areas are, and what the screen shows. Reads only; input goes through XTEST below.
class XScreen {
  public:
    XScreen();
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    bool connected() const { return connection_ != nullptr; }

    // The managed top-level window of `pid` (0: of any process) with this title (_NET_WM_NAME),
    // or 0.
    unsigned long findWindow(pid_t pid, const std::string& title) const;
    pid_t windowPid(unsigned long window) const; // _NET_WM_PID, or 0
    unsigned long activeWindow() const;
    // The window's client area in root coordinates; empty if the window is gone or unmapped.
    QRect clientArea(unsigned long window) const;
    // The outer size, the window manager's frame and title bar included.
    QRect frameArea(unsigned long window) const;
    // What the screen shows in `area` (root coordinates), as RGB32.
    QImage grab(const QRect& area) const;
    QImage grabClient(unsigned long window) const { return grab(clientArea(window)); }
    // Moves a window as a drag of its title bar would, and waits until it has moved.
    void moveWindow(unsigned long window, const QPoint& topLeft) const;

    unsigned internAtom(const char* name) const;
    // A property of 32-bit values (atoms, windows, cardinals) of any type; empty if unset.
    std::vector<unsigned> windowsProperty(unsigned long window, const char* property) const;
    // A UTF8_STRING property's bytes; empty if unset or of another type.
    std::string windowsText(unsigned long window, const char* property) const;

  private:
    xcb_connection_t* connection_ = nullptr;
    unsigned root_ = 0;
};

// Real input through the XTEST extension (xdotool), at a person's pace: the pointer rests on its
// target a moment before the button goes down, and keys come one by one.
void movePointer(const QPoint& rootPoint);
void clickAt(const QPoint& rootPoint);
void pressKeys(const std::string& keys); // xdotool key names, space-separated: "alt+F4 Escape"
void typeText(const std::string& text);

// Polls `condition` until it holds or `timeout` has passed; returns whether it held.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(20));

} // namespace tovaline::test

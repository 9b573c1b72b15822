#pragma once

class QByteArray;
class QWidget;

namespace tovaline {

// What the guide's window tells an X11 window manager beyond what Qt does. Call them before the
// window is first shown; they do nothing off X11.

// Leave `window` off the taskbar (_NET_WM_STATE_SKIP_TASKBAR). Qt keeps the state it finds on an
// unmapped window when it adds its own.
void setSkipTaskbar(QWidget* window);

// The startup id `window` was launched with (_NET_STARTUP_ID). One ending in _TIME and the time
// of the click or key that asked for the window lets window managers that keep new windows from
// taking the focus give it to this one.
void setStartupId(QWidget* window, const QByteArray& startupId);

} // namespace tovaline

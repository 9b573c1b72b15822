#pragma once

class QWidget;

namespace tovaline {

// Asks the window manager to leave `window` off the taskbar (_NET_WM_STATE_SKIP_TASKBAR).
// Call it before the window is first shown: Qt keeps the state it finds on an unmapped
// window when it adds its own. Does nothing off X11.
void setSkipTaskbar(QWidget* window);

} // namespace tovaline

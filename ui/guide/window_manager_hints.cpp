#include "ui/guide/window_manager_hints.h"

#include "ui/widgets/x11_properties.h"

#include <QByteArray>
#include <QWidget>

namespace tovaline {

// Windows needs neither: the guide window, owned by the query window, gets no taskbar button of
// its own, and a window opened by the program that has the focus takes it. Off X11 the window's
// native handle is not asked for, so that it is not made before its time.

void setSkipTaskbar(QWidget* window) {
    // Qt has no setting for this on X11 short of Qt::Tool, whose utility type some window
    // managers keep above every other window.
    const std::uint32_t skipTaskbar = x11::atom("_NET_WM_STATE_SKIP_TASKBAR");
    if (skipTaskbar)
        x11::write(std::uint32_t(window->winId()), "_NET_WM_STATE", "ATOM", 32, 1, &skipTaskbar,
                   /*append=*/true);
}

void setStartupId(QWidget* window, const QByteArray& startupId) {
    if (!startupId.isEmpty() && x11::rootWindow())
        x11::write(std::uint32_t(window->winId()), "_NET_STARTUP_ID", "UTF8_STRING", 8,
                   std::size_t(startupId.size()), startupId.constData());
}

} // namespace tovaline

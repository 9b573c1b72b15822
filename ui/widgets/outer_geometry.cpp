#include "ui/widgets/outer_geometry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>

#ifdef TOVALINE_HAVE_XCB
#include "ui/widgets/x11_atom.h"

#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace tovaline {

namespace {

// What a window without a window-manager frame (yet) is assumed to get: 3-pixel borders and a
// 22-pixel title bar, the metrics of a fixed single dialog frame on classic Windows.
const QMargins nominalMargins(3, 22, 3, 3);

// Remembers the outer size (and place) a window was given, and gives it again once the window
// manager has framed the window: before that, Qt knows no frame, so the nominal metrics were
// used, and the real frame is usually a few pixels different.
class OuterGeometryKeeper : public QObject {
  public:
    explicit OuterGeometryKeeper(QWidget* window) : QObject(window), window_(window) {
        setObjectName(QStringLiteral("tovaline-outer-geometry"));
        window->installEventFilter(this);
    }

    static OuterGeometryKeeper* of(QWidget* window) {
        for (QObject* child : window->children()) {
            if (auto* keeper = dynamic_cast<OuterGeometryKeeper*>(child))
                return keeper;
        }
        return new OuterGeometryKeeper(window);
    }

    void setOuterSize(QSize outer) {
        outer_ = outer;
        apply();
    }

    void setOuterTopLeft(QPoint topLeft) {
        corner_ = topLeft;
        window_->move(topLeft);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_)
            return false;
        switch (event->type()) {
        case QEvent::Move:
            // Moved by the user or the window manager: that corner is kept from now on. Only
            // trusted once the frame is known and unchanged, when Qt's frame geometry is right.
            if (framed() && frameMarginsOf(window_) == applied_)
                corner_ = window_->frameGeometry().topLeft();
            [[fallthrough]];
        case QEvent::Show:
        case QEvent::Resize:
        case QEvent::WinIdChange:
        case QEvent::UpdateRequest:
        case QEvent::WindowActivate:
            if (outer_ && frameMarginsOf(window_) != applied_)
                apply();
            break;
        default:
            break;
        }
        return false;
    }

  private:
    void apply() {
        const QMargins margins = frameMarginsOf(window_);
        applied_ = margins;
        const QSize client(outer_->width() - margins.left() - margins.right(),
                           outer_->height() - margins.top() - margins.bottom());
        window_->setFixedSize(client.expandedTo(QSize(0, 0)));
        // Qt resizes the client; the outer top-left corner is put back where it belongs.
        if (corner_ && framed() && window_->frameGeometry().topLeft() != *corner_)
            window_->move(*corner_);
    }

    bool framed() const {
        const QWindow* handle = window_->windowHandle();
        return handle && !handle->frameMargins().isNull();
    }

    QWidget* window_;
    std::optional<QSize> outer_;
    std::optional<QPoint> corner_; // the outer top-left corner to keep
    QMargins applied_;
};

#ifdef TOVALINE_HAVE_XCB

bool windowManagerTellsFrameExtents(xcb_connection_t* connection) {
    const xcb_atom_t supported = internX11Atom(connection, "_NET_SUPPORTED");
    const xcb_atom_t extents = internX11Atom(connection, "_NET_FRAME_EXTENTS");
    if (supported == XCB_ATOM_NONE || extents == XCB_ATOM_NONE)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (!reply)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const int count = reply->format == 32 ? xcb_get_property_value_length(reply) / 4 : 0;
    const bool found = std::find(atoms, atoms + count, extents) != atoms + count;
    std::free(reply);
    return found;
}
#endif

// Qt reads the frame from _NET_FRAME_EXTENTS where the X11 window manager announces it, and
// otherwise measures the window manager's frame window. Some (Weston's, for XWayland) make that
// window larger than the frame by an invisible shadow on every side, which would shrink the
// client area by twice the shadow, down to nothing for the query window's search row. Only a
// frame the window manager tells is trusted there.
bool qtKnowsTheFrame() {
#ifdef TOVALINE_HAVE_XCB
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection()) {
        // Asked once: window managers announce what they support when they start.
        static const bool told = windowManagerTellsFrameExtents(x11->connection());
        return told;
    }
#endif
    return true;
}

} // namespace

QMargins frameMarginsOf(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    if (handle && qtKnowsTheFrame()) {
        const QMargins margins = handle->frameMargins();
        if (!margins.isNull())
            return margins;
    }
    return nominalMargins;
}

void setOuterSize(QWidget* window, QSize outer) {
    OuterGeometryKeeper::of(window)->setOuterSize(outer);
}

void setOuterHeight(QWidget* window, int outerHeight) {
    const QMargins margins = frameMarginsOf(window);
    const int outerWidth = window->width() + margins.left() + margins.right();
    OuterGeometryKeeper::of(window)->setOuterSize(QSize(outerWidth, outerHeight));
}

void centreOnPrimaryScreen(QWidget* window, QSize outer) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect();
    const QPoint topLeft(area.x() + (area.width() - outer.width()) / 2,
                         area.y() + (area.height() - outer.height()) / 2);
    OuterGeometryKeeper::of(window)->setOuterTopLeft(topLeft);
}

} // namespace tovaline

#include "ui/widgets/outer_geometry.h"

#include "ui/widgets/x11_properties.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>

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

// Qt reads the frame from _NET_FRAME_EXTENTS where the X11 window manager announces it, and
// otherwise measures the window manager's frame window. Some (Weston's, for XWayland) make that
// window larger than the frame by an invisible shadow on every side, which would shrink the
// client area by twice the shadow, down to nothing for the query window's search row. Only a
// frame the window manager tells is trusted there.
bool qtKnowsTheFrame() {
    const std::uint32_t root = x11::rootWindow();
    if (!root)
        return true; // not X11
    // Asked once: window managers announce what they support when they start.
    static const bool told = [root] {
        const std::vector<std::uint32_t> supported = x11::values(root, "_NET_SUPPORTED");
        const std::uint32_t extents = x11::atom("_NET_FRAME_EXTENTS");
        return extents && std::find(supported.begin(), supported.end(), extents) != supported.end();
    }();
    return told;
}

} // namespace

QMargins frameMarginsOf(const QWidget* window) {
    // Qt's margins first: before the window manager has framed the window there are none, and
    // the window manager is not asked then.
    if (const QWindow* handle = window->windowHandle()) {
        const QMargins margins = handle->frameMargins();
        if (!margins.isNull() && qtKnowsTheFrame())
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

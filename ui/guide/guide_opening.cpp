#include "ui/guide/guide_opening.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWindow>

#include <vector>

namespace tovaline {
namespace {

QPointer<GuideWindow> openWindow;
QWidget* owner = nullptr;

// The invisible owner of every guide window: being owned keeps the guide window off the
// taskbar and ties it to the program, not to the query window. It is never shown.
QWidget* hiddenOwner() {
    if (!owner) {
        owner = new QWidget;
        owner->setObjectName(QStringLiteral("GuideOwner"));
        owner->winId(); // a real (unmapped) window for the guide window to be transient for
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] {
            delete owner;
            owner = nullptr;
        });
    }
    return owner;
}

void bringForward(GuideWindow* window) {
    if (window->isMinimized()) {
        window->showNormal();
    } else {
        window->raise();
        window->activateWindow();
    }
}

// While the guide window is open, activating one of the windows it disabled activates the
// guide window instead, as happens to the caller of any modal window.
class ActivationRedirect : public QObject {
  public:
    explicit ActivationRedirect(GuideWindow* window) : window_(window) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate && window_)
            bringForward(window_);
        return false;
    }

  private:
    QPointer<GuideWindow> window_;
};

struct DisabledWindow {
    QPointer<QWidget> window;
    bool wasEnabled;
    QPointer<QWidget> focus;
};

} // namespace

void runGuideWindow(const QUrl& address, const GuidePictures& pictures, WebViewFactory webView) {
    if (openWindow) {
        bringForward(openWindow);
        return;
    }

    QPointer<QWidget> previouslyActive = QApplication::activeWindow();
    QPointer<GuideWindow> window = new GuideWindow(address, pictures, hiddenOwner(), webView);
    openWindow = window;
    window->show();
    window->raise();
    window->activateWindow();

    // Disabled only once the window and all its controls exist and are shown.
    std::vector<DisabledWindow> disabled;
    ActivationRedirect redirect(window);
    for (QWidget* other : QApplication::topLevelWidgets()) {
        // Windows embedded in another one (the guide window's page) are not the program's.
        const bool embedded = other->windowHandle() && other->windowHandle()->parent();
        if (other == window || other == owner || other->parentWidget() || embedded ||
            other->windowType() == Qt::Desktop)
            continue;
        disabled.push_back({other, other->isEnabled(), other->focusWidget()});
        other->installEventFilter(&redirect);
        other->setEnabled(false);
    }

    bool restored = false;
    auto restore = [&] {
        if (restored)
            return;
        restored = true;
        for (const DisabledWindow& entry : disabled) {
            if (!entry.window)
                continue;
            entry.window->removeEventFilter(&redirect);
            entry.window->setEnabled(entry.wasEnabled);
            // Disabling a window takes the focus out of it; put it back where it was.
            if (entry.focus && entry.focus->isEnabled())
                entry.focus->setFocus(Qt::OtherFocusReason);
        }
    };

    QEventLoop loop;
    QObject::connect(window, &GuideWindow::closing, &loop, restore);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();

    // The loop also ends when the application quits with the window still open.
    restore();
    delete window;
    openWindow = nullptr;
    if (previouslyActive && previouslyActive->isVisible() && previouslyActive->isEnabled())
        previouslyActive->activateWindow();
}

} // namespace tovaline

#include "app/desktop/guide_process.h"

#include "ui/widgets/x11_properties.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

namespace tovaline {
namespace {

// Runs `check` when a key or a mouse button is pressed anywhere in `window`.
class InputWhileWaiting : public QObject {
  public:
    InputWhileWaiting(QWidget* window, std::function<void()> check)
        : window_(window), check_(std::move(check)) {
        qApp->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) &&
            watched->isWidgetType() && window_ &&
            static_cast<QWidget*>(watched)->window() == window_)
            check_();
        return false;
    }

  private:
    QPointer<QWidget> window_;
    std::function<void()> check_;
};

// Window managers that keep new windows from taking the focus (GNOME's and KDE's, for example)
// let the guide's window take it when it carries the time of the click or key that opened it:
// a startup id ending in _TIME and that time, which the guide's process puts on its window
// (_NET_STARTUP_ID). Qt keeps the time of the last click or key in the caller on its X11 window,
// or on the small window it names for that (_NET_WM_USER_TIME). The variable goes to the guide's
// process only.
void passUserTime(QProcess* guide, QWidget* caller) {
    std::uint32_t timeWindow = std::uint32_t(caller->winId());
    if (const auto named = x11::values(timeWindow, "_NET_WM_USER_TIME_WINDOW"); named.size() == 1)
        timeWindow = named.front();
    const std::vector<std::uint32_t> time = x11::values(timeWindow, "_NET_WM_USER_TIME");
    if (time.size() != 1)
        return; // not X11, or no click or key yet
    static int openings = 0;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DESKTOP_STARTUP_ID"),
                       QStringLiteral("tovaline-guide-%1-%2_TIME%3")
                           .arg(QCoreApplication::applicationPid())
                           .arg(++openings)
                           .arg(time.front()));
    guide->setProcessEnvironment(environment);
}

} // namespace

void runGuideProcess(QWidget* callerWindow) {
    static bool running = false;
    if (running || !callerWindow)
        return; // the caller takes no input while the guide is open
    running = true;
    // The program may end while the guide is open (its window closed by the window manager).
    const QPointer<QWidget> caller = callerWindow;

    // Owned by the application: after its window has closed, the helper may take a moment to
    // shut the web engine down, and it is left to end by itself.
    auto* guide = new QProcess(qApp);
    QObject::connect(guide, &QProcess::finished, guide, &QObject::deleteLater);
    // Standard input stays a pipe that this process never writes to: when this process ends,
    // however it ends, the helper reads the end of it and ends too.
    guide->setInputChannelMode(QProcess::ManagedInputChannel);
    guide->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    guide->setProgram(QCoreApplication::applicationDirPath() +
                      QStringLiteral("/" TOVALINE_MODULE_DIR_FROM_BIN "/tovaline-guide"));
    // The guide runs where the query window runs (X11 or Wayland), whatever Qt would choose.
    guide->setArguments(
        {QString::number(quintptr(caller->winId())), QGuiApplication::platformName()});
    passUserTime(guide, caller);

    caller->setEnabled(false);
    QEventLoop loop;
    // The window has closed (the helper says so), or the helper ended or never started.
    QObject::connect(guide, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
    QObject::connect(guide, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(guide, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            guide->deleteLater();
            loop.quit();
        }
    });
    // The window system may hand the keyboard back to this window, and a key with it, before the
    // helper's word has been read: a key or click that reaches the waiting window first checks
    // for that word, so that it is not lost on a window still disabled.
    // The window itself gives the focus back to the control that had it when it is active again.
    const auto giveBack = [&] {
        if (caller)
            caller->setEnabled(true);
    };
    InputWhileWaiting early(caller, [&] {
        if (guide->bytesAvailable() > 0 || guide->waitForReadyRead(0)) {
            giveBack();
            loop.quit();
        }
    });

    guide->start();
    if (guide->state() != QProcess::NotRunning)
        loop.exec();

    running = false;
    if (!caller)
        return;
    giveBack();
    caller->activateWindow();
}

} // namespace tovaline

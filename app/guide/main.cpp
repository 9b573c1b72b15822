// tovaline-guide: the guide window in a process of its own. The query window starts it for each
// opening and waits until it ends; everything that touches the web engine lives and dies here,
// so its memory goes back when the guide closes and its faults cannot reach the query window.
//
//   tovaline-guide [OWNER [PLATFORM]]
//
// OWNER is the platform id of the query window (an X11 window id, a Windows HWND): the guide
// stays above it as its modal window. PLATFORM is the query window's Qt platform ("xcb",
// "wayland", ...), so that both windows are on the same display server. Standard input is a pipe
// from the query window's process; when that process ends, the pipe closes and the guide ends with
// it. "closed" on standard output says that the window has closed. DESKTOP_STARTUP_ID, where the
// query window sets it, carries the time of the click or key that opened the guide.

#include "ui/guide/guide_window.h"
#include "ui/guide/web_view_factory.h"
#include "ui/guide/window_manager_hints.h"
#include "ui/widgets/fonts.h"

#include <QApplication>
#include <QLibrary>
#include <QUrl>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <thread>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

using namespace tovaline;

QUrl imeiLookupAddress() {
    return QUrl(QStringLiteral("https://www.mi.com/service/imei"));
}

// Qt WebEngine checks, when its library is loaded into a running application, that the global
// share OpenGL context already exists, and warns if not. The web module creates that context
// itself before its first web view; the warning cannot know that.
QtMessageHandler previousHandler = nullptr;

void quietWebEngineLoad(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg &&
        message.startsWith(QLatin1String("Qt WebEngine seems to be initialized from a plugin")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

WebViewFactory loadWebModule() {
    previousHandler = qInstallMessageHandler(quietWebEngineLoad);
    QLibrary library(QCoreApplication::applicationDirPath() +
                     QStringLiteral("/tovaline-guide-web"));
    const auto factory =
        reinterpret_cast<WebViewFactory>(library.resolve(TOVALINE_GUIDE_WEB_ENTRY));
    qInstallMessageHandler(previousHandler);
    return factory; // the library stays loaded for the rest of the run
}

// Everything that links Qt WebEngine is a module of its own, loaded once the window is on
// screen: loading Qt WebEngine takes tens of milliseconds, and the instructions need none of it.
// A module that cannot be loaded means no web view, which is not reported.
QWidget* webViewFromModule(QWidget* parent, const QRect& geometry, const QUrl& address,
                           const WebLoadReport& report) {
    static const WebViewFactory factory = loadWebModule();
    return factory ? factory(parent, geometry, address, report) : nullptr;
}

// The query window's process holds the other end of standard input and never writes to it: the
// read returns only when that process has ended, however it ended. Plain reads, not the C
// library's stream: a thread blocked inside it would hold the lock that the program's exit needs.
void endWithTheCaller() {
    std::thread([] {
        char buffer[64];
#ifdef Q_OS_WIN
        while (_read(0, buffer, sizeof buffer) > 0) {
        }
#else
        while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
        }
#endif
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }).detach();
}

} // namespace

int main(int argc, char** argv) {
    // Read before Qt starts, which takes it out of the environment and keeps it from the window.
    const QByteArray startupId = qgetenv("DESKTOP_STARTUP_ID");
    // Qt is given the program name and the platform; the arguments are read here.
    const WId owner = argc > 1 ? WId(std::strtoull(argv[1], nullptr, 10)) : 0;
    static char platformOption[] = "-platform";
    static char* qtArgv[] = {argv[0], nullptr, nullptr, nullptr};
    static int qtArgc = 1;
    if (argc > 2 && argv[2][0]) {
        qtArgv[1] = platformOption;
        qtArgv[2] = argv[2];
        qtArgc = 3;
    }
    QApplication application(qtArgc, qtArgv);
    installFontSubstitutions();

    auto* window =
        new GuideWindow(imeiLookupAddress(), GuidePictures::builtIn(), &webViewFromModule);
    // Modal for the query window, across the two processes: the window manager keeps the guide
    // above it and turns a click on it to the guide. A window of another process cannot be a
    // parent on Wayland; there the guide is an ordinary window.
    window->setWindowModality(Qt::ApplicationModal);
    if (owner && QGuiApplication::platformName() != QLatin1String("wayland")) {
        window->winId();
        if (QWindow* caller = QWindow::fromWinId(owner))
            window->windowHandle()->setTransientParent(caller);
    }
    setStartupId(window, startupId);
    // The query window hears of the closing on standard output as it begins, before the window
    // leaves the screen, and takes input again while the web engine shuts down here.
    QObject::connect(window, &GuideWindow::closing, &application, [] {
        std::fputs("closed\n", stdout);
        std::fflush(stdout);
    });
    // The guide's end is the process's end. (Qt would not see the last window closed: the query
    // window, known here as a foreign window, stays shown.)
    QObject::connect(window, &QObject::destroyed, &application, &QCoreApplication::quit);
    window->show();
    window->raise();
    window->activateWindow();
    endWithTheCaller();
    return QApplication::exec();
}

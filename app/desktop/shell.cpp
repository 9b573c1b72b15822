#include "app/desktop/shell.h"

#include "app/desktop/exit_routines.h"
#include "app/desktop/fatal_report.h"
#include "catalogue/runtime_error.h"
#include "catalogue/texts.h"
#include "ui/query/query_window.h"
#include "ui/widgets/fonts.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace tovaline {

namespace {

// The program has no state of its own to set up or tear down; the two steps exist so that the
// start-up and exit orders stay what they are if it ever gets some.
void globalInitialisation() {}
void globalCleanUp() {}

QtMessageHandler previousHandler = nullptr;

[[noreturn]] void windowNotCreated() {
    raiseRuntimeError(0, text::kStartWindowFailedMessage);
}

// Qt ends the process with qFatal (and a core dump) when it cannot open the display or load a
// platform plugin. While the window is being created such a failure becomes the report that
// the query window could not be created.
void startUpMessageHandler(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if (type != QtFatalMsg) {
        if (previousHandler)
            previousHandler(type, context, message);
        return;
    }
    const QByteArray text = message.toLocal8Bit();
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stderr);
    std::fputc('\n', stderr);
    windowNotCreated();
}

// Qt prefers Wayland whenever a Wayland session is found, even where the session runs an X
// server (XWayland) too. On Wayland a program cannot place its windows, the guide window's
// taskbar hint is an X11 property, and the frame is drawn by the compositor or Qt rather than
// the window manager the sizes are built around. So where there is an X server the program
// runs on it, and falls back to Wayland only if that server cannot be reached. Without an X
// server Qt's own choice stands, and so does a platform the user names in QT_QPA_PLATFORM.
// Given as Qt's -platform option, not through the environment, so that programs started from
// here (a web browser for a link) make their own choice.
void choosePlatform(int& argc, char** argv) {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    static char option[] = "-platform";
    static char x11First[] = "xcb;wayland";
    argv[1] = option;
    argv[2] = x11First;
    argc = 3;
}

} // namespace

void installQtTranslations() {
    // The interface is Chinese whatever the user's locale: Qt's own texts (the message boxes'
    // 确定) come from its Chinese translations, from Qt's translations folder, or from one beside
    // the program where a Windows deployment puts them.
    static QTranslator translator;
    for (const QString& folder :
         {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
          QCoreApplication::applicationDirPath() + QStringLiteral("/translations")}) {
        if (translator.load(QStringLiteral("qtbase_zh_CN"), folder)) {
            QCoreApplication::installTranslator(&translator);
            return;
        }
    }
}

int runDesktop(char* programName, std::function<void()> openGuide) {
    installFatalReporter();

    // Qt is given the program name and, at most, the platform chosen here: its own options
    // (-platform, -style, -reverse, ...) are command-line arguments too, and the program reads
    // none of the user's.
    static int argc = 1;
    static char* argv[] = {programName, nullptr, nullptr, nullptr};
    choosePlatform(argc, argv);

    previousHandler = qInstallMessageHandler(startUpMessageHandler);
    QApplication application(argc, argv);
    installQtTranslations();
    setReportBoxAvailable(true);
    installFontSubstitutions();

    globalInitialisation();
    registerExitRoutine(globalCleanUp);

    QPointer<QueryWindow> window = new QueryWindow(std::move(openGuide));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->activateWindow();
    qInstallMessageHandler(previousHandler);

    // The last-window rule: Qt posts the quit request once the last program window has closed
    // (message boxes do not count), and only while the loop runs.
    QApplication::setQuitOnLastWindowClosed(true);
    int status = 0;
    if (window)
        status = QApplication::exec();

    // Exit sequence.
    blockWindowHandlers();
    runExitRoutines();
    delete window.data();
    return status;
}

} // namespace tovaline

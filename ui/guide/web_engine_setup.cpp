#include "ui/guide/web_engine_setup.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QSurfaceFormat>

// Exported by Qt GUI and declared in its private qopenglcontext_p.h, which Debian does not ship.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

namespace tovaline {
namespace {

QOpenGLContext* ownShareContext = nullptr;

// Runs while the application object is destroyed, after Qt WebEngine has shut down.
void releaseShareContext() {
    if (ownShareContext && qt_gl_global_share_context() == ownShareContext)
        qt_gl_set_global_share_context(nullptr);
    delete ownShareContext;
    ownShareContext = nullptr;
}

} // namespace

void prepareWebEngine() {
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;

    // The program writes nothing to disk. Qt and Mesa keep compiled shaders in the user's cache
    // folder unless told not to; this must be said before the first OpenGL context exists.
    if (qEnvironmentVariableIsEmpty("QT_DISABLE_SHADER_DISK_CACHE"))
        qputenv("QT_DISABLE_SHADER_DISK_CACHE", "1");
    if (qEnvironmentVariableIsEmpty("MESA_SHADER_CACHE_DISABLE"))
        qputenv("MESA_SHADER_CACHE_DISABLE", "true");

    // Qt WebEngine lists its start-up parameters on standard error; the program keeps no log.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));

    // This is the web engine's component initialisation, done here on the user-interface
    // thread before the first web view exists. Qt WebEngine draws through an OpenGL context
    // shared with one global context. Normally Qt creates that context when the application
    // object is built (Qt::AA_ShareOpenGLContexts), which costs every start-up tens of
    // megabytes and milliseconds although most runs never open the guide window. The guide
    // module is loaded later, so it creates the global context itself, as Qt WebEngine's own
    // initialisation did in Qt 5. Nothing created earlier uses OpenGL, so nothing needs sharing.
    if (qt_gl_global_share_context())
        return;
    auto* context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create()) {
        delete context;
        return;
    }
    ownShareContext = context;
    qt_gl_set_global_share_context(context);
    qAddPostRoutine(releaseShareContext);
}

} // namespace tovaline

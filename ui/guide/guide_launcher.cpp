#include "ui/guide/guide_launcher.h"

#include "ui/guide/guide_module.h"

#include <QCoreApplication>
#include <QPluginLoader>

namespace tovaline {
namespace {

// Qt WebEngine checks, when its library is loaded into a running application, that the
// global share OpenGL context already exists, and warns if not. The guide module creates that
// context itself right after loading, before any web view; the warning cannot know that.
QtMessageHandler previousHandler = nullptr;

void quietLoadHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg &&
        message.startsWith(QLatin1String("Qt WebEngine seems to be initialized from a plugin")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

GuideModule* loadModule() {
    QPluginLoader loader(QCoreApplication::applicationDirPath() +
                         QStringLiteral("/" TOVALINE_MODULE_DIR_FROM_BIN "/tovaline-guide"));
    previousHandler = qInstallMessageHandler(quietLoadHandler);
    QObject* instance = loader.instance();
    qInstallMessageHandler(previousHandler);
    // The module stays loaded for the rest of the run; a module that cannot be loaded means
    // no guide window, which is not reported.
    return qobject_cast<GuideModule*>(instance);
}

} // namespace

QUrl imeiLookupAddress() {
    return QUrl(QStringLiteral("https://www.mi.com/service/imei"));
}

void openGuideWindow(const QUrl& address) {
    static GuideModule* const module = loadModule();
    if (module)
        module->openGuide(address);
}

} // namespace tovaline

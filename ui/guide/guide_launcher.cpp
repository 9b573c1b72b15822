#include "ui/guide/guide_launcher.h"

#include "ui/guide/guide_module.h"
#include "ui/guide/quiet_web_engine_load.h"

#include <QCoreApplication>
#include <QPluginLoader>

namespace tovaline {
namespace {

GuideModule* loadModule() {
    QPluginLoader loader(QCoreApplication::applicationDirPath() +
                         QStringLiteral("/" TOVALINE_MODULE_DIR_FROM_BIN "/tovaline-guide"));
    QObject* instance = loadWithoutWebEngineWarning([&] { return loader.instance(); });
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

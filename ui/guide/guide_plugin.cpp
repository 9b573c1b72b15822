// The guide module: the guide window, loaded on its first opening so that the program's
// start-up neither loads nor pays for it. Everything that links Qt WebEngine is a module of its
// own beside this one, loaded for the first web view.
#include "ui/guide/guide_module.h"
#include "ui/guide/guide_opening.h"
#include "ui/guide/quiet_web_engine_load.h"
#include "ui/guide/web_view_factory.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QObject>

namespace tovaline {
namespace {

// Loaded once the first guide window is on screen: loading Qt WebEngine takes tens of
// milliseconds. A module that cannot be loaded means no web view, which is not reported.
QWidget* webViewFromModule(QWidget* parent, const QRect& geometry, const QUrl& address,
                           const WebLoadReport& report) {
    static const WebViewFactory factory = loadWithoutWebEngineWarning([] {
        QLibrary library(QCoreApplication::applicationDirPath() +
                         QStringLiteral("/" TOVALINE_MODULE_DIR_FROM_BIN "/tovaline-guide-web"));
        // The library stays loaded for the rest of the run.
        return reinterpret_cast<WebViewFactory>(library.resolve(TOVALINE_GUIDE_WEB_ENTRY));
    });
    return factory ? factory(parent, geometry, address, report) : nullptr;
}

} // namespace

class GuidePlugin : public QObject, public GuideModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TovalineGuideModule_iid)
    Q_INTERFACES(tovaline::GuideModule)
  public:
    void openGuide(const QUrl& address) override {
        runGuideWindow(address, GuidePictures::builtIn(), &webViewFromModule);
    }
};

} // namespace tovaline

#include "guide_plugin.moc"

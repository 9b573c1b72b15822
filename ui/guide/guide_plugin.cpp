// The guide module: everything that links Qt WebEngine, loaded on the guide window's first
// opening so that the program's start-up neither loads nor pays for the web engine.
#include "ui/guide/guide_module.h"
#include "ui/guide/guide_opening.h"

#include <QObject>

namespace tovaline {

class GuidePlugin : public QObject, public GuideModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TovalineGuideModule_iid)
    Q_INTERFACES(tovaline::GuideModule)
  public:
    void openGuide(const QUrl& address) override {
        runGuideWindow(address, GuidePictures::builtIn());
    }
};

} // namespace tovaline

#include "guide_plugin.moc"

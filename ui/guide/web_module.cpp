// The web module: everything that links Qt WebEngine, loaded by the guide module once the first
// guide window is on screen.
#include "ui/guide/web_view_factory.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT QWidget*
tovaline_create_guide_web_view(QWidget* parent, const QRect& geometry, const QUrl& address,
                               const tovaline::WebLoadReport& report) {
    return tovaline::createGuideWebView(parent, geometry, address, report);
}

#include "ui/guide/web_view_factory.h"

#include "ui/guide/web_engine_setup.h"
#include "ui/guide/web_page.h"

#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace tovaline {

QWidget* createGuideWebView(QWidget* parent, const QUrl& address) {
    // The web engine's one-time set-up comes before its first view.
    prepareWebEngine();
    auto* view = new QWebEngineView(parent);
    // The page must go before its profile, which the view does not own: children go in the order
    // they were made.
    QWebEngineProfile* profile = newGuideProfile(parent);
    view->setPage(new GuidePage(profile, view));
    view->setUrl(address);
    return view;
}

} // namespace tovaline

extern "C" Q_DECL_EXPORT QWidget* tovaline_create_guide_web_view(QWidget* parent,
                                                                 const QUrl& address) {
    return tovaline::createGuideWebView(parent, address);
}

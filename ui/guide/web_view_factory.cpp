#include "ui/guide/web_view_factory.h"

#include "ui/guide/web_engine_setup.h"
#include "ui/guide/web_page.h"

#include <QRect>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace tovaline {

QWidget* createGuideWebView(QWidget* parent, const QRect& geometry, const QUrl& address,
                            const WebLoadReport& report) {
    // The web engine's one-time set-up comes before its first view.
    prepareWebEngine();
    auto* view = new QWebEngineView(parent);
    view->setGeometry(geometry);
    view->show();
    // The page must go before its profile, which the view does not own: children go in the order
    // they were made.
    QWebEngineProfile* profile = newGuideProfile(parent);
    auto* page = new GuidePage(profile, view);
    view->setPage(page);
    if (report) {
        QObject::connect(page, &QWebEnginePage::loadingChanged, view,
                         [report](const QWebEngineLoadingInfo& info) {
                             // A load cut short by a newer one ends as stopped, not failed.
                             if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
                                 report(true);
                             else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
                                 report(false);
                         });
        QObject::connect(page, &QWebEnginePage::renderProcessTerminated, view,
                         [report] { report(false); });
    }
    view->setUrl(address);
    return view;
}

} // namespace tovaline

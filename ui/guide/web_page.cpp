#include "ui/guide/web_page.h"

#include <QColor>
#include <QDir>
#include <QTemporaryDir>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>

namespace tovaline {

QWebEngineProfile* newGuideProfile(QObject* parent) {
    // A profile without a storage name is off the record: it keeps its cache and cookies in
    // memory and forgets them with the profile, which ends with the window.
    auto* profile = new QWebEngineProfile(parent);
    // Even so Qt WebEngine makes its profile folders, empty, under the user's data and cache
    // folders, and a download would go to the user's downloads. Here they go to a folder of the
    // run's own, removed when the program ends.
    static QTemporaryDir ownFolder(QDir::tempPath() + QStringLiteral("/tovaline-XXXXXX"));
    if (ownFolder.isValid()) {
        profile->setPersistentStoragePath(ownFolder.filePath(QStringLiteral("storage")));
        profile->setCachePath(ownFolder.filePath(QStringLiteral("cache")));
        profile->setDownloadPath(ownFolder.filePath(QStringLiteral("downloads")));
    }
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile->setSpellCheckEnabled(false);
    QObject::connect(profile, &QWebEngineProfile::downloadRequested,
                     [](QWebEngineDownloadRequest* download) { download->cancel(); });
    QWebEngineSettings* settings = profile->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    return profile;
}

GuidePage::GuidePage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {
    setBackgroundColor(QColor(Qt::white));
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, Feature feature) {
                setFeaturePermission(origin, feature, PermissionDeniedByUser);
            });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    // newWindowRequested is left unhandled and createWindow() answers no: the request is dropped.
}

QWebEnginePage* GuidePage::createWindow(WebWindowType) {
    return nullptr;
}

void GuidePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                         const QString&) {}

} // namespace tovaline

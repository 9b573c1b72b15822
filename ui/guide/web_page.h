#pragma once

#include <QWebEnginePage>

class QWebEngineProfile;

namespace tovaline {

// A profile for one guide window: off the record, so nothing the page does (cache, cookies,
// local storage) reaches the disk, and with every download cancelled.
QWebEngineProfile* newGuideProfile(QObject* parent);

// The page of the guide window's web view. The maker's page is shown as a fixed crop inside
// the window; it must not reach beyond it: permission requests (location, camera,
// notifications, file system, protocol handlers) are denied and it cannot open new windows.
// A renderer that dies is left as it is: the crop may stay blank, the window keeps working.
class GuidePage : public QWebEnginePage {
    Q_OBJECT
    Q_DISABLE_COPY(GuidePage)
  public:
    GuidePage(QWebEngineProfile* profile, QObject* parent);

  protected:
    QWebEnginePage* createWindow(WebWindowType type) override;
    // The page's console messages (Qt prints them on standard error): the program keeps no log.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override;
};

} // namespace tovaline

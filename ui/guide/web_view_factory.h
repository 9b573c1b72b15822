#pragma once

#include <functional>

class QRect;
class QUrl;
class QWidget;

namespace tovaline {

// Told how the page's main frame ended up: true once it loaded, false when it could not be
// loaded (offline, a failed name lookup, a TLS error) or when its renderer ended.
using WebLoadReport = std::function<void(bool loaded)>;

// Builds the guide window's web view inside `parent` at `geometry`, and only then starts
// loading `address`, so that the page's scripts see the view's full size from the start. It
// does the web engine's one-time set-up and makes a profile of the view's own (a child of
// `parent` made after the view, so that it goes after the page). Returns the view.
using WebViewFactory = QWidget* (*)(QWidget* parent, const QRect& geometry, const QUrl& address,
                                    const WebLoadReport& report);

// The factory itself, in the library that links Qt WebEngine.
QWidget* createGuideWebView(QWidget* parent, const QRect& geometry, const QUrl& address,
                            const WebLoadReport& report);

} // namespace tovaline

// The web module, which holds everything that links Qt WebEngine, exports the factory under
// this name; the guide module loads it once the guide window shows its first frame.
#define TOVALINE_GUIDE_WEB_ENTRY "tovaline_create_guide_web_view"

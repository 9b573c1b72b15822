#pragma once

class QUrl;
class QWidget;

namespace tovaline {

// Builds the guide window's web view inside `parent` and starts loading `address`: the web
// engine's one-time set-up, a profile of the view's own (a child of `parent` made after the
// view, so that it goes after the page) and the page. Returns the view.
QWidget* createGuideWebView(QWidget* parent, const QUrl& address);

} // namespace tovaline

// The web module, which holds everything that links Qt WebEngine, exports the function above
// under this name; the guide module loads it once the guide window shows its first frame.
#define TOVALINE_GUIDE_WEB_ENTRY "tovaline_create_guide_web_view"

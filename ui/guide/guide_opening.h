#pragma once

#include "ui/guide/guide_window.h"

class QUrl;

namespace tovaline {

// Opens the guide window on `address` and returns once it has been closed. While it is open,
// every other owner-less top-level window of the program is disabled (activating one brings
// the guide window forward); closing re-enables each as it was, with its focus where it was.
// If a guide window is already open, it is brought forward instead and this returns at once.
// `webView` builds the window's web view (none without it).
void runGuideWindow(const QUrl& address, const GuidePictures& pictures,
                    WebViewFactory webView = nullptr);

} // namespace tovaline

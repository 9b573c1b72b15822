#pragma once

#include <QUrl>

namespace tovaline {

// The maker's IMEI lookup page shown, cropped, in the guide window.
QUrl imeiLookupAddress();

// Loads the guide module (once) from next to the program and opens the guide window modally.
// If the module cannot be loaded, it does nothing and says nothing.
void openGuideWindow(const QUrl& address = imeiLookupAddress());

} // namespace tovaline

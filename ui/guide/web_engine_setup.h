#pragma once

namespace tovaline {

// Readies the process for Qt WebEngine, once, before the first web view is created.
void prepareWebEngine();

} // namespace tovaline

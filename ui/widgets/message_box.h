#pragma once

class QMessageBox;

namespace tovaline {

// Makes a message box at least as wide as its caption needs in the title bar: Qt sizes the box by
// its text alone, and a short text left the caption cut ("内…"). Call before showing it.
void fitCaption(QMessageBox& box);

} // namespace tovaline

#include "app/desktop/guide_process.h"
#include "app/desktop/shell.h"

#include <QApplication>
#include <QWidget>

int main(int /*argc*/, char** argv) {
    // The command line is not read: only the program's own name goes on, for Qt.
    return tovaline::runDesktop(argv[0], [] {
        // Opened from a click or a key in the query window, which is the active window then.
        tovaline::runGuideProcess(QApplication::activeWindow());
    });
}

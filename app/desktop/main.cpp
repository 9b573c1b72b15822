#include "app/desktop/shell.h"
#include "ui/guide/guide_launcher.h"

int main(int /*argc*/, char** argv) {
    // The command line is not read: only the program's own name goes on, for Qt.
    return tovaline::runDesktop(argv[0], [] { tovaline::openGuideWindow(); });
}

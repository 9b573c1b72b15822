// GoogleTest main for widget tests: one QApplication for the whole run. Listing the tests
// (test discovery) needs no display, so the application is only created to run them.
#include "ui/widgets/fonts.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<QApplication> app;
    if (!GTEST_FLAG_GET(list_tests)) {
        // The C locale: the hard case for Han glyph shapes (fontconfig then prefers the
        // Japanese CJK face), and the same messages and formats everywhere.
        qputenv("LC_ALL", "C");
        qputenv("LANG", "C");
        // Without an X display the on-screen tests skip themselves instead of Qt aborting.
        if (qEnvironmentVariableIsEmpty("DISPLAY") &&
            qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
        tovaline::installFontSubstitutions();
    }
    return RUN_ALL_TESTS();
}

// GoogleTest main for the test programs that drive widgets: one QApplication for the whole run,
// the locale pinned and the Chinese font substitutions installed, as the program has them.
// Listing the tests (test discovery at build time) needs no display, so the application is only
// created to run them.
#include "ui/widgets/fonts.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // The same messages, formats and font choices on every machine. ctest's ENVIRONMENT
    // property keeps only the first entry of a list, so the locale is set here.
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("LANG", "C.UTF-8");
    // Without an X display the on-screen tests skip themselves instead of Qt aborting.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    tovaline::installFontSubstitutions();
    return RUN_ALL_TESTS();
}

// GoogleTest main for the query window tests: one QApplication for the whole run, built only to
// run tests (listing them needs no display).
#include "ui/widgets/fonts.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<QApplication> app;
    if (!GTEST_FLAG_GET(list_tests)) {
        app = std::make_unique<QApplication>(argc, argv);
        tovaline::installFontSubstitutions();
    }
    return RUN_ALL_TESTS();
}

#include "ui/widgets/fonts.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) // test discovery at build time has no display
        return RUN_ALL_TESTS();
    QApplication app(argc, argv);
    tovaline::installFontSubstitutions();
    return RUN_ALL_TESTS();
}

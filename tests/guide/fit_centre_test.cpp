#include "ui/guide/fit_centre.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    QSize picture, box;
    QRect drawn;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class FitCentre : public ::testing::TestWithParam<Case> {};

TEST_P(FitCentre, PlacesThePicture) {
    const Case& c = GetParam();
    EXPECT_EQ(tovaline::fitCentre(c.picture, c.box), c.drawn);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitCentre,
    ::testing::Values(
        // The guide window's two pictures.
        Case{"ImeiCardAtNaturalSize", {299, 373}, {310, 390}, {5, 8, 299, 373}},
        Case{"StickerPhotosScaledToWidth", {762, 419}, {720, 400}, {0, 2, 720, 395}},
        Case{"ExactFit", {720, 400}, {720, 400}, {0, 0, 720, 400}},
        // Odd margins round down.
        Case{"OddMarginsRoundDown", {10, 10}, {15, 14}, {2, 2, 10, 10}},
        // Too wide only: scaled to the width, centred in the room left of the natural height.
        Case{"TooWideScaledToWidth", {400, 100}, {200, 300}, {0, 125, 200, 50}},
        Case{"TooLargeBothWays", {800, 800}, {400, 200}, {100, 0, 200, 200}},
        // Narrower than the box but too high: the room across is the picture's own width,
        // so the scaled picture is centred inside it.
        Case{"NarrowButTooHigh", {100, 200}, {300, 100}, {125, 0, 50, 100}},
        // The scaled side drops its fraction: 7 x 2/3 = 4.67.
        Case{"FractionDropped", {3, 7}, {2, 100}, {0, 47, 2, 4}},
        // Nothing to draw.
        Case{"EmptyPicture", {0, 0}, {310, 390}, {}}, Case{"EmptyBox", {299, 373}, {0, 0}, {}}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace

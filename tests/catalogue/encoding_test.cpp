// Conversion between GBK and UTF-8 and the way texts are shown.

#include "catalogue/encoding.h"

#include <gtest/gtest.h>

namespace tovaline {
namespace {

TEST(Encoding, ConvertsBothWays) {
    const std::string gbk = "\xBB\xFA\xD0\xCD\xA3\xBA"
                            "2013022"; // 机型：2013022
    EXPECT_EQ(utf8ToGbk("机型：2013022"), gbk);
    EXPECT_EQ(gbkToUtf8(gbk), "机型：2013022");
    EXPECT_EQ(utf8ToGbk(""), "");
}

TEST(Encoding, RefusesWhatGbkCannotHold) {
    EXPECT_EQ(utf8ToGbk("\xF0\x9F\x98\x80"), std::nullopt); // an emoji
    EXPECT_EQ(utf8ToGbk("a\xC3"), std::nullopt);            // cut-off UTF-8
    EXPECT_EQ(utf8ToGbk("\xFF"), std::nullopt);             // not UTF-8 at all
}

TEST(Encoding, UndecodableBytesBecomeReplacementCharacters) {
    EXPECT_EQ(gbkToUtf8("a\xB0"), "a\xEF\xBF\xBD"); // lone lead byte at the end
    EXPECT_EQ(gbkToUtf8("\xFF"
                        "b"),
              "\xEF\xBF\xBD"
              "b"); // never a GBK byte
    EXPECT_EQ(gbkToUtf8("\xB0\xA1"
                        "c"),
              "啊c");
}

// Where code page 936 as Windows has it and GBK as iconv has it could part: the user-defined
// areas (Windows maps them to the Private Use Area), the euro sign at 0x80, invalid pairs.
// Every platform must give these results.
TEST(Encoding, AgreesOnTheEdgesOfGbk) {
    EXPECT_EQ(utf8ToGbk("\xEE\x80\x80"), std::nullopt); // U+E000, Private Use Area
    EXPECT_EQ(utf8ToGbk("\xE2\x82\xAC"), "\x80");       // the euro sign
    EXPECT_EQ(gbkToUtf8("\x80"), "\xE2\x82\xAC");
    EXPECT_EQ(gbkToUtf8("\xAA\xA1"), "\xEF\xBF\xBD\xEF\xBF\xBD"); // user-defined area
    EXPECT_EQ(gbkToUtf8("\x81 x"), "\xEF\xBF\xBD x");             // lead byte, no trail
    EXPECT_EQ(gbkToUtf8("\xB0\xA1\xFF\xB0\xA1"), "啊\xEF\xBF\xBD啊");
    EXPECT_EQ(utf8ToGbk("\xED\xA0\x80"), std::nullopt); // a UTF-16 surrogate written as UTF-8
}

TEST(DisplayText, BreaksAtCrLfAndHidesLoneLineEnds) {
    EXPECT_EQ(displayText("\r\n\xBB\xFA\xD0\xCD\xA3\xBA"
                          "a\n\r\n\r\nb"),
              "\n机型：a\n\nb");
    EXPECT_EQ(displayText("a\rb\n"), "ab");
    EXPECT_EQ(displayText(""), "");
}

} // namespace
} // namespace tovaline

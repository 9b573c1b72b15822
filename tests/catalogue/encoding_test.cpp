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

TEST(DisplayText, BreaksAtCrLfAndHidesLoneLineEnds) {
    EXPECT_EQ(displayText("\r\n\xBB\xFA\xD0\xCD\xA3\xBA"
                          "a\n\r\n\r\nb"),
              "\n机型：a\n\nb");
    EXPECT_EQ(displayText("a\rb\n"), "ab");
    EXPECT_EQ(displayText(""), "");
}

} // namespace
} // namespace tovaline

// GBK text operations: tables of cases, then a differential run against the plain walk.

#include "catalogue/gbk_text.h"
#include "reference_lookup.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

namespace tovaline {
namespace {

using gbk::Case;
using test::readable;
using test::toGbk;

// "型：" is D0 CD A3 BA: "停" (CD A3) sits across the two characters and must not be found.
const std::string kModelColon = toGbk("型：");
// Paired with kModelColon in the split, find and replaceAll tables, so each operation is checked
// for refusing a byte match whose first byte is the trail byte of a character.
const std::string kTing = toGbk("停");

// One row of the split table; name becomes the gtest parameter name through the lambda given to
// INSTANTIATE_TEST_SUITE_P, so it must be unique and made only of letters, digits and underscores.
struct SplitCase {
    const char* name;
    std::string text, delimiter;
    std::vector<std::string> pieces;
};

// gtest uses this overload when it prints a failing parameter, so the report names the case rather
// than dumping its raw GBK bytes.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, GivesThePieces) {
    const SplitCase& c = GetParam();
    // The returned views point into c.text, which lives as long as the suite's parameter, so they
    // are still valid when compared below.
    const std::vector<std::string_view> pieces = gbk::split(c.text, c.delimiter);
    EXPECT_EQ(std::vector<std::string>(pieces.begin(), pieces.end()), c.pieces);
}

// Inner delimiters leave empty pieces but a trailing one leaves none: "a\r\n\r\nb\r\n" gives "a",
// then "" between the two adjacent pairs, then "b", and nothing after the last pair. Empty text
// gives no pieces at all, and an empty delimiter never matches.
INSTANTIATE_TEST_SUITE_P(
    Cases, Split,
    ::testing::Values(
        SplitCase{"AdjacentDelimitersGiveAnEmptyPieceTheLastNone",
                  "a\r\n\r\nb\r\n",
                  "\r\n",
                  {"a", "", "b"}},
        SplitCase{"DelimiterAloneGivesOneEmptyPiece", "\r\n", "\r\n", {""}},
        SplitCase{"EmptyTextGivesNothing", "", "\r\n", {}},
        SplitCase{"EmptyDelimiterGivesTheWholeText", "a\r\nb", "", {"a\r\nb"}},
        SplitCase{"NoDelimiter", "abc", "|", {"abc"}},
        SplitCase{"LeadingDelimiter", "|a", "|", {"", "a"}},
        // 0xB0 0x7C is one character whose trail byte is "|": no split there.
        SplitCase{"NotOnATrailByte", "\xB0|x|y", "|", {"\xB0|x", "y"}},
        SplitCase{"NotAcrossCharacters", kModelColon + "x", kTing, {kModelColon + "x"}},
        SplitCase{"TwoByteDelimiter", "a" + toGbk("，") + "b", toGbk("，"), {"a", "b"}},
        // A lead byte as the very last byte stands alone and can be matched.
        SplitCase{"LoneLeadByteAtTheEnd", "ab\xB0", "\xB0", {"ab"}},
        SplitCase{"LoneLeadByteKeptAsText", "a|\xB0", "|", {"a", "\xB0"}},
        // The walk starts afresh behind a delimiter, even when that splits a character pair.
        SplitCase{"WalkRestartsBehindTheDelimiter", "\xB0\xB0\xB0|", "\xB0", {"", "", "", "|"}}),
    [](const auto& test) { return std::string(test.param.name); });

// One row of the find table; c selects exact comparison or comparison that ignores ASCII case.
struct FindCase {
    const char* name;
    std::string haystack, needle;
    Case c;
    // A 1-based byte offset, or -1 when absent: "ca" in "abcabc" starts at index 2, so 3 is
    // expected. An empty needle gives 1 in non-empty text but -1 in empty text.
    long long position;
};

void PrintTo(const FindCase& c, std::ostream* os) {
    *os << c.name;
}

class Find : public ::testing::TestWithParam<FindCase> {};

TEST_P(Find, GivesTheFirstPositionOnACharacter) {
    const FindCase& c = GetParam();
    // The needle and haystack are printed through readable so control and non-ASCII bytes show in
    // the failure message.
    EXPECT_EQ(gbk::find(c.haystack, c.needle, c.c), c.position)
        << readable(c.needle) << " in " << readable(c.haystack);
}

// Only character starts are candidates, yet a one-byte needle equal to a lead byte matches the
// first byte of a pair: in "a\xB0\xA1" the needle "\xB0" is found at 2. With case ignored,
// "nxNote" and "NOTE" match at 3, the first offset where all four letters fold alike; full-width
// letters and bytes outside A to Z are never folded.
INSTANTIATE_TEST_SUITE_P(
    Cases, Find,
    ::testing::Values(
        FindCase{"Ascii", "abcabc", "ca", Case::Exact, 3},
        FindCase{"Missing", "abc", "x", Case::Exact, -1},
        FindCase{"EmptyNeedleInText", "abc", "", Case::Exact, 1},
        FindCase{"EmptyNeedleInEmptyText", "", "", Case::Exact, -1},
        FindCase{"NeedleLongerThanText", "ab", "abc", Case::Exact, -1},
        FindCase{"ChineseAfterAscii", "x" + toGbk("机型"), toGbk("型"), Case::Exact, 4},
        FindCase{"NotAcrossTwoCharacters", kModelColon, kTing, Case::Exact, -1},
        FindCase{"NotAcrossTwoCharactersIgnoringCase", kModelColon, kTing, Case::Ignore, -1},
        FindCase{"FoundWhereItReallyStarts", kModelColon + kTing, kTing, Case::Exact, 5},
        // "\xB0" "A" is one character; the "A" in it is not a letter of its own.
        FindCase{"NotOnATrailByte",
                 "\xB0"
                 "A",
                 "A", Case::Exact, -1},
        FindCase{"NotOnATrailByteIgnoringCase",
                 "\xB0"
                 "Aa",
                 "a", Case::Ignore, 3},
        FindCase{"CaseMatters", "Note", "note", Case::Exact, -1},
        FindCase{"CaseIgnored", "x Note", "nOTE", Case::Ignore, 3},
        FindCase{"FoldsOnlyAsciiLetters", toGbk("Ａ"), toGbk("ａ"), Case::Ignore, -1},
        FindCase{"FoldsOnlyAToZ", "[", "{", Case::Ignore, -1},
        FindCase{"LoneLeadByteAtTheEnd", "a\xB0", "\xB0", Case::Exact, 2},
        FindCase{"LeadByteThatHasATrail", "a\xB0\xA1", "\xB0", Case::Exact, 2},
        FindCase{"OverlappingCandidates", "aab", "ab", Case::Exact, 2},
        FindCase{"UpperFirstLetterLater", "nxNote", "NOTE", Case::Ignore, 3}),
    [](const auto& test) { return std::string(test.param.name); });

// One row of the replaceAll table: every non-overlapping match of from in text becomes to, giving
// result.
struct ReplaceCase {
    const char* name;
    std::string text, from, to, result;
};

void PrintTo(const ReplaceCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplaceAll : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAll, ReplacesEveryMatchOnce) {
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(gbk::replaceAll(c.text, c.from, c.to), c.result);
}

// The scan runs from the front and resumes behind each replaced match: "aaa" with "aa" gives "b"
// plus the remaining "a", and "ab" with "a" to "aa" gives "aab" because the inserted bytes are not
// searched again. A lone lead byte at the end is a character of its own and is replaced.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAll,
    ::testing::Values(ReplaceCase{"Every", "a-b-c", "-", "+", "a+b+c"},
                      ReplaceCase{"NonOverlappingFromTheFront", "aaa", "aa", "b", "ba"},
                      ReplaceCase{"InsertedTextNotSearchedAgain", "ab", "a", "aa", "aab"},
                      ReplaceCase{"ToEmpty", "\"x\"", "\"", "", "x"},
                      ReplaceCase{"EmptyFromLeavesText", "abc", "", "x", "abc"},
                      ReplaceCase{"EmptyText", "", "a", "x", ""},
                      ReplaceCase{"Labels", toGbk("机型：小米"), toGbk("机型："), "|",
                                  "|" + toGbk("小米")},
                      ReplaceCase{"NotOnATrailByte", "\xB0|", "|", "x", "\xB0|"},
                      ReplaceCase{"NotAcrossCharacters", kModelColon, kTing, "x", kModelColon},
                      ReplaceCase{"TailShorterThanFrom", "abc", "cd", "x", "abc"},
                      ReplaceCase{"LoneLeadByteAtTheEnd", "a\xB0", "\xB0", "b", "ab"}),
    [](const auto& test) { return std::string(test.param.name); });

// One row of the toInteger table; value is what the whole text reads as.
struct IntegerCase {
    const char* name;
    std::string text;
    std::int32_t value;
};

void PrintTo(const IntegerCase& c, std::ostream* os) {
    *os << c.name;
}

class ToInteger : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ToInteger, ReadsTheValue) {
    EXPECT_EQ(gbk::toInteger(GetParam().text), GetParam().value);
}

// Leading ASCII white space and a sign are skipped, then digits are read up to the first byte that
// is not one; no digits at all give 0. Values wrap modulo 2^32: "4294967297" is 2^32 + 1 and reads
// as 1, and 2^31 reads as INT32_MIN. Full-width digits, minus and the ideographic space count like
// their ASCII forms, while any other double-byte character, or a lone lead byte, ends the number.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToInteger,
    ::testing::Values(IntegerCase{"RecordCodeWithTab", "2013022\t", 2013022},
                      IntegerCase{"LeadingWhiteSpaceAndSign", " \t\r\n\v\f-12x", -12},
                      IntegerCase{"Plus", "+7", 7}, IntegerCase{"NoDigits", "abc", 0},
                      IntegerCase{"Empty", "", 0}, IntegerCase{"SignAlone", "-", 0},
                      IntegerCase{"WrapsPastInt32", "2147483648", INT32_MIN},
                      IntegerCase{"WrapsModulo2To32", "4294967297", 1},
                      IntegerCase{"FullWidthDigits", toGbk("２０１３"), 2013},
                      IntegerCase{"FullWidthMinus", toGbk("－５"), -5},
                      IntegerCase{"IdeographicSpace", toGbk("　12"), 12},
                      IntegerCase{"ChineseStops", "12" + toGbk("机") + "3", 12},
                      IntegerCase{"LoneLeadByte", "7\xA3", 7}),
    [](const auto& test) { return std::string(test.param.name); });

// Both int32 extremes are checked, including INT32_MIN, whose magnitude has no positive int32
// counterpart.
TEST(FromInteger, WritesPlainDecimal) {
    EXPECT_EQ(gbk::fromInteger(0), "0");
    EXPECT_EQ(gbk::fromInteger(2013022), "2013022");
    EXPECT_EQ(gbk::fromInteger(-5), "-5");
    EXPECT_EQ(gbk::fromInteger(INT32_MIN), "-2147483648");
    EXPECT_EQ(gbk::fromInteger(INT32_MAX), "2147483647");
}

// Parts are joined in the order given; an empty list yields "" and empty parts add nothing.
TEST(Concat, JoinsInOrder) {
    EXPECT_EQ(gbk::concat({}), "");
    EXPECT_EQ(gbk::concat({"\r\n", toGbk("机型："), "", "x"}), "\r\n" + toGbk("机型：") + "x");
}

// Texts over a small alphabet dense in the troublesome bytes (lead bytes, letters that can be
// trail bytes, CR, LF, "|") against the plain walk, which goes one character at a time.
TEST(TextOperations, AgreeWithThePlainWalkOnManyTexts) {
    // '|' and '\x7C' are the same byte, so '|' takes two of the ten slots and is drawn at twice
    // the rate of the others.
    const char alphabet[] = {'a', 'A', 'b', '|', '\r', '\n', '\xB0', '\xA3', '\xBA', '\x7C'};
    // A fixed seed makes every run draw the same texts, so a failure reproduces exactly.
    std::mt19937 random(20130220);
    auto text = [&](std::size_t maxLength) {
        // The length is drawn from 0 to maxLength inclusive, so empty haystacks, needles and
        // replacements all occur.
        std::string s(random() % (maxLength + 1), ' ');
        for (char& c : s)
            c = alphabet[random() % sizeof alphabet];
        return s;
    };
    for (int i = 0; i < 20000; ++i) {
        // Short texts over ten symbols make matches, near misses and lead bytes next to delimiters
        // frequent.
        const std::string haystack = text(24), needle = text(3), to = text(2);
        // The trace shows each failing pair in readable form, since most of these bytes do not
        // print.
        SCOPED_TRACE(readable(haystack) + " / " + readable(needle));
        // ASSERT stops the loop at the first disagreement, so only one trace is reported; the
        // reference takes a bool where gbk::find takes Case.
        ASSERT_EQ(gbk::find(haystack, needle, Case::Exact),
                  reference::find(haystack, needle, false));
        ASSERT_EQ(gbk::find(haystack, needle, Case::Ignore),
                  reference::find(haystack, needle, true));
        // split is compared on the same random delimiter, the empty one included.
        const auto pieces = gbk::split(haystack, needle);
        ASSERT_EQ(std::vector<std::string>(pieces.begin(), pieces.end()),
                  reference::split(haystack, needle));
        ASSERT_EQ(gbk::replaceAll(haystack, needle, to),
                  reference::replaceAll(haystack, needle, to));
    }
}

// Needles and haystacks made of repetitions of a short piece, some pieces broken: periodic
// needles, needles of more than 256 bytes, many overlapping candidates that fail (so the search
// changes its method in the middle of a walk), against the plain walk.
TEST(TextOperations, AgreeWithThePlainWalkOnRepetitiveTexts) {
    // Without '|' this alphabet has seven symbols, and the pieces built from it repeat a unit
    // rather than mixing freely.
    const char alphabet[] = {'a', 'A', 'b', '\r', '\n', '\xB0', '\xA3'};
    std::mt19937 random(20160701);
    // Each piece is one to four bytes drawn from the alphabet.
    auto piece = [&] {
        std::string s(1 + random() % 4, ' ');
        for (char& c : s)
            c = alphabet[random() % sizeof alphabet];
        return s;
    };
    // Appends unit until length is reached, but one time in sixteen a fresh piece instead; the
    // result can pass length by up to three bytes.
    auto repeat = [&](const std::string& unit, std::size_t length) {
        std::string s;
        while (s.size() < length)
            s += random() % 16 == 0 ? piece() : unit;
        return s;
    };
    for (int i = 0; i < 400; ++i) {
        const std::string unit = piece();
        // Haystacks run from 600 to 2099 bytes, plus the overshoot of repeat.
        const std::string haystack = repeat(unit, 600 + random() % 1500);
        // Half the lengths are short, 2 to 41, and half long, 250 to 549; since every haystack
        // holds at least 600 bytes, haystack.size() - length below stays positive.
        const std::size_t length = random() % 2 ? 2 + random() % 40 : 250 + random() % 300;
        // Half the needles are taken from the haystack, so that long ones are found too.
        std::string needle = random() % 2
                                 ? haystack.substr(random() % (haystack.size() - length), length)
                                 : repeat(unit, length);
        // Half the needles get their last byte redrawn, often making a candidate that fails only
        // on its final byte.
        if (random() % 2)
            needle.back() = alphabet[random() % sizeof alphabet];
        SCOPED_TRACE(readable(haystack) + " / " + readable(needle));
        ASSERT_EQ(gbk::find(haystack, needle, Case::Exact),
                  reference::find(haystack, needle, false));
        ASSERT_EQ(gbk::find(haystack, needle, Case::Ignore),
                  reference::find(haystack, needle, true));
        // '|' is not in this alphabet, so every replacement stands out in the result and in a
        // failure trace.
        ASSERT_EQ(gbk::replaceAll(haystack, needle, "|"),
                  reference::replaceAll(haystack, needle, "|"));
    }
}

} // namespace
} // namespace tovaline

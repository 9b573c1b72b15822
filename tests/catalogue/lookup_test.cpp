// The lookup: effects folded onto a model of the query window, by outcome and by search text;
// the record formatter's result layout; the field check; and a differential run against the
// plain split-and-search model.

#include "catalogue/catalogue.h"
#include "catalogue/gbk_text.h"
#include "catalogue/lookup.h"
#include "catalogue/texts.h"
#include "reference_lookup.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovaline {
namespace {

using test::readable;
using test::toGbk;

// SetColour carries its value as bgr, so blue sits in the high byte and red in the low byte.
constexpr std::uint32_t kBlue = 0xFF0000, kRed = 0x0000FF, kBlack = 0x000000;

// What the query window holds, as far as the lookup changes it.
struct Window {
    // A fresh window starts collapsed and blue with every button hidden; apply changes only what
    // effects set.
    int height = kCollapsedHeight;
    std::uint32_t colour = kBlue;
    std::string text;
    bool clear = false, qq = false, imei = false;
    int messages = 0;

    // Folds effects in order, so a later effect on the same property overrides an earlier one; any
    // alternative not matched below counts as a shown message.
    void apply(const std::vector<Effect>& effects) {
        for (const Effect& effect : effects) {
            if (const auto* h = std::get_if<SetHeight>(&effect))
                height = h->outerHeight;
            else if (const auto* c = std::get_if<SetColour>(&effect))
                colour = c->bgr;
            else if (const auto* t = std::get_if<SetText>(&effect))
                text = t->gbk;
            else if (const auto* v = std::get_if<SetVisible>(&effect))
                (v->button == Button::Clear       ? clear
                 : v->button == Button::QqContact ? qq
                                                  : imei) = v->shown;
            else
                ++messages;
        }
    }
};

// The window is taken by value, so the caller's starting state is never changed; the query is
// converted to GBK and searched in the built-in catalogue.
Window search(std::string_view utf8, Window window = {}) {
    window.apply(lookup(toGbk(utf8), builtInCatalogue()));
    return window;
}

// Starting states for OutcomeCase::before: the window a not-found search leaves, or the one the
// result for 2013022 leaves.
Window afterNotFound() {
    return search("2099999");
}
Window expandedWithRecord9() {
    return search("2013022");
}

// The exact text a not-found search shows: the fixed head, the search text in GBK, then the fixed
// tail.
std::string notFoundText(std::string_view utf8) {
    return std::string(text::kNotFoundHead) + toGbk(utf8) + std::string(text::kNotFoundTail);
}

// The device-model code shown in a result text, or "" when the text is no record result.
std::string shownCode(const std::string& text) {
    const std::string head(text::kResultCode);
    if (!text.starts_with(head))
        return "";
    return text.substr(head.size(), text.find('\r', head.size()) - head.size());
}

// --- Outcomes: each starting state, each kind of search -----------------------------------------

enum class Shows { Record, Prompt, NotFound };

// One starting state and one search, with the window expected afterwards; contacts stands for both
// qq and imei, since the test checks both against it.
struct OutcomeCase {
    const char* name;
    const char* search;
    // A function rather than a Window, so each case builds its starting state by running its own
    // lookup when the test runs.
    Window (*before)();
    int height;
    std::uint32_t colour;
    Shows shows;
    const char* code; // for Shows::Record
    bool clear, contacts, message;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.name;
}

class Outcome : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(Outcome, LeavesTheWindowAsDescribed) {
    const OutcomeCase& c = GetParam();
    const Window w = search(c.search, c.before());
    EXPECT_EQ(w.height, c.height);
    EXPECT_EQ(w.colour, c.colour);
    switch (c.shows) {
    case Shows::Record:
        EXPECT_EQ(shownCode(w.text), c.code) << readable(w.text);
        break;
    case Shows::Prompt:
        EXPECT_EQ(w.text, text::kPromptText);
        break;
    case Shows::NotFound:
        EXPECT_EQ(w.text, notFoundText(c.search));
        break;
    }
    EXPECT_EQ(w.clear, c.clear);
    EXPECT_EQ(w.qq, c.contacts);
    EXPECT_EQ(w.imei, c.contacts);
    // A search shows at most one message, so the count must be exactly 1 or 0.
    EXPECT_EQ(w.messages, c.message ? 1 : 0);
}

Window fresh() {
    return {};
}

// A non-empty search always sets the height to 215, while the empty search sets none and keeps
// what the window had: 63 from fresh, 215 after a result. Colours go blue for a record, red for
// not found and black for the prompt.
INSTANTIATE_TEST_SUITE_P(
    Cases, Outcome,
    ::testing::Values(
        OutcomeCase{"LaterRecord", "2013022", fresh, 215, kBlue, Shows::Record, "2013022", true,
                    false, false},
        // A match in the first element shows like any other, even over a not-found outcome.
        OutcomeCase{"FirstRecordInCollapsedWindow", "2012051", fresh, 215, kBlue, Shows::Record,
                    "2012051", true, false, false},
        OutcomeCase{"FirstRecordAfterNotFound", "高通", afterNotFound, 215, kBlue, Shows::Record,
                    "2012051", true, false, false},
        OutcomeCase{"LaterRecordAfterNotFound", "2016070", afterNotFound, 215, kBlue, Shows::Record,
                    "2016070", true, false, false},
        // Found only when case is ignored: that record, not the previous result turned blue.
        OutcomeCase{"CaseOnlyAfterNotFound", "note", afterNotFound, 215, kBlue, Shows::Record,
                    "2013121", true, false, false},
        OutcomeCase{"EmptyInCollapsedWindow", "", fresh, 63, kBlack, Shows::Prompt, "", false,
                    false, true},
        OutcomeCase{"EmptyKeepsExpandedHeight", "", expandedWithRecord9, 215, kBlack, Shows::Prompt,
                    "", false, false, true},
        OutcomeCase{"EmptyAfterNotFound", "", afterNotFound, 215, kBlack, Shows::Prompt, "", false,
                    false, true},
        OutcomeCase{"Nowhere", "2099999", fresh, 215, kRed, Shows::NotFound, "", true, true, false},
        OutcomeCase{"NowhereAfterRecord", "abc", expandedWithRecord9, 215, kRed, Shows::NotFound,
                    "", true, true, false}),
    [](const auto& test) { return std::string(test.param.name); });

// Effect order is checked too: a found search sets height before colour, a not-found one shows
// Clear before turning red, and the empty search sets no height and ends with its message.
TEST(Lookup, EffectsComeInTheirOrder) {
    // The expected text is formatted from element 16 of the catalogue split on CR LF, the element
    // that holds 2013022.
    const std::string record9 = formatRecord(gbk::split(builtInCatalogue(), "\r\n")[16]);
    EXPECT_EQ(
        lookup("2013022", builtInCatalogue()),
        (std::vector<Effect>{SetHeight{215}, SetColour{kBlue}, SetVisible{Button::Clear, true},
                             SetVisible{Button::QqContact, false},
                             SetVisible{Button::ImeiQuery, false}, SetText{record9}}));
    EXPECT_EQ(
        lookup("", builtInCatalogue()),
        (std::vector<Effect>{SetColour{kBlack}, SetText{std::string(text::kPromptText)},
                             SetVisible{Button::QqContact, false},
                             SetVisible{Button::ImeiQuery, false}, SetVisible{Button::Clear, false},
                             ShowMessage{toGbk("请输入搜索内容！"), toGbk("内容为空")}}));
    EXPECT_EQ(
        lookup("abc", builtInCatalogue()),
        (std::vector<Effect>{SetHeight{215}, SetVisible{Button::Clear, true}, SetColour{kRed},
                             SetText{notFoundText("abc")}, SetVisible{Button::QqContact, true},
                             SetVisible{Button::ImeiQuery, true}}));
}

// --- Which record a search text shows
// -------------------------------------------------------------

struct FirstRecordCase {
    // The case name only; search stays raw GBK, so byte strings that form no valid character can
    // be searched.
    const char* name;
    std::string search; // GBK
    const char* code;   // "" for not found
};

void PrintTo(const FirstRecordCase& c, std::ostream* os) {
    *os << c.name;
}

class FirstRecord : public ::testing::TestWithParam<FirstRecordCase> {};

// The search is passed to lookup as it stands, not converted, so rows can hold raw GBK bytes.
TEST_P(FirstRecord, IsShown) {
    const FirstRecordCase& c = GetParam();
    Window w;
    w.apply(lookup(c.search, builtInCatalogue()));
    // An empty code means the not-found text is expected, built from the raw search bytes.
    if (*c.code)
        EXPECT_EQ(shownCode(w.text), c.code) << readable(w.text);
    else
        EXPECT_EQ(w.text,
                  std::string(text::kNotFoundHead) + c.search + std::string(text::kNotFoundTail));
}

// The first element containing the search wins: "2", " " and "fast" all stop at 2012051, the first
// record.
INSTANTIATE_TEST_SUITE_P(Keywords, FirstRecord,
                         ::testing::Values(FirstRecordCase{"Qualcomm", toGbk("高通"), "2012051"},
                                           FirstRecordCase{"MediaTek", toGbk("联发科"), "2013022"},
                                           FirstRecordCase{"Mtk", "MTK", "2013022"},
                                           FirstRecordCase{"Note", "Note", "2013121"},
                                           FirstRecordCase{"Leadcore", toGbk("联芯"), "2014502"},
                                           FirstRecordCase{"FourG", "4G", "2014021"},
                                           FirstRecordCase{"AllNetworks", toGbk("全网通"),
                                                           "2015561"},
                                           FirstRecordCase{"Bracket", toGbk("【"), "2014715"},
                                           FirstRecordCase{"Fast", "fast", "2012051"},
                                           FirstRecordCase{"Two", "2", "2012051"},
                                           FirstRecordCase{"Space", " ", "2012051"},
                                           FirstRecordCase{"LateRecord", "2016070", "2016070"},
                                           FirstRecordCase{"SmallS", "5s", "2015711"},
                                           FirstRecordCase{"SmallMax", "max", "2016001"}),
                         [](const auto& test) { return std::string(test.param.name); });

// Duplicated codes resolve to their first record; record 58 needs an LF in the search text.
INSTANTIATE_TEST_SUITE_P(Duplicates, FirstRecord,
                         ::testing::Values(FirstRecordCase{"Code2016030", "2016030", "2016030"},
                                           FirstRecordCase{"Code2015628", "2015628", "2015628"},
                                           FirstRecordCase{"Code2015201", "2015201", "2015201"},
                                           FirstRecordCase{"Code2016050", "2016050", "2016050"}),
                         [](const auto& test) { return std::string(test.param.name); });

// Only ASCII case is ignored, and only when nothing matches exactly.
INSTANTIATE_TEST_SUITE_P(CaseOnly, FirstRecord,
                         ::testing::Values(FirstRecordCase{"note", "note", "2013121"},
                                           FirstRecordCase{"NOTE", "NOTE", "2013121"},
                                           FirstRecordCase{"mtk", "mtk", "2013022"},
                                           FirstRecordCase{"cpu", "cpu", "2012051"},
                                           FirstRecordCase{"BOOT", "BOOT", "2012051"},
                                           FirstRecordCase{"FiveS", "5S", "2015711"},
                                           FirstRecordCase{"MAX", "MAX", "2016001"},
                                           FirstRecordCase{"FullWidthLettersNotFolded",
                                                           toGbk("ｍａｘ"), ""}),
                         [](const auto& test) { return std::string(test.param.name); });

// Each element is searched on its own and matched byte for byte, spaces included: "012051 " is
// found because record 1 holds that code followed by a space, while the record of 2013022 has no
// space on either side of its code; full-width digits never match ASCII ones.
INSTANTIATE_TEST_SUITE_P(
    Bytes, FirstRecord,
    ::testing::Values(FirstRecordCase{"TrailingSpaceNotFound", "013022 ", ""},
                      FirstRecordCase{"LeadingSpaceNotFound", " 013022", ""},
                      FirstRecordCase{"SpaceBeforeCpuInRecord1", "012051 ", "2012051"},
                      FirstRecordCase{"SpaceAfterCodeInRecord2", "012052 ", "2012052"},
                      FirstRecordCase{"FullWidthDigits", toGbk("２０１"), ""},
                      FirstRecordCase{"NotAcrossCharacters", toGbk("停"), ""},
                      FirstRecordCase{"Miss", "2099999", ""}, FirstRecordCase{"Letters", "abc", ""},
                      // Only across an element boundary: in no element, so not found.
                      FirstRecordCase{"AcrossSeparator", "\"\r\n\t", ""}),
    [](const auto& test) { return std::string(test.param.name); });

// --- The result layout ---------------------------------------------------------------------------

struct ResultCase {
    const char* name;
    const char* search;
    const char* result; // UTF-8; \n is a lone LF from the cell
};

void PrintTo(const ResultCase& c, std::ostream* os) {
    *os << c.name;
}

class ResultText : public ::testing::TestWithParam<ResultCase> {};

// Both sides go through readable so a mismatch shows CR, LF and GBK bytes escaped.
TEST_P(ResultText, IsExact) {
    Window w;
    w.apply(lookup(toGbk(GetParam().search), builtInCatalogue()));
    EXPECT_EQ(readable(w.text), readable(toGbk(GetParam().result)));
}

// Builds the expected layout by string-literal concatenation, so its arguments must be literals:
// each field is followed by CR LF CR LF, and a lone LF from the cell is passed inside the
// argument, landing before that pair.
#define RESULT(code, model, cpu, flashing)                                                         \
    "\r\n设备型号：" code "\r\n\r\n机型：" model "\r\n\r\nCPU：" cpu "\r\n\r\n线刷：" flashing     \
    "\r\n\r\n查询内容仅供参考，实际机型以包装盒标注为准。"

// Which fields end in a lone LF differs from record to record, so each row spells it out; 2016030
// reaches record 54, while the search "红米3S\n" reaches record 58, which carries the same code.
INSTANTIATE_TEST_SUITE_P(
    Records, ResultText,
    ::testing::Values(
        ResultCase{"Regular", "2013022",
                   RESULT("2013022", "红米移动3G版\n", "联发科\n", "MTK平台")},
        ResultCase{"Record1", "2012051",
                   RESULT("2012051", "小米1S联通版\n", "高通\n", "fastboot平台")},
        ResultCase{"Record2NoLineFeedAfterModel", "2012052",
                   RESULT("2012052", "小米1S青春版", "高通\n", "fastboot平台")},
        ResultCase{"Record47LineFeedAfterFlashing", "2015021",
                   RESULT("2015021", "小米Note顶配双网通版\n", "高通\n", "fastboot平台\n")},
        ResultCase{"Record48FirstFlashingLine", "2015051",
                   RESULT("2015051", "红米Note2双网通\n", "联发科\n", "MTK平台\n")},
        ResultCase{"Record49FirstFlashingLine", "2015052",
                   RESULT("2015052", "红米Note2移动4G版\n", "联发科\n", "MTK平台\n")},
        ResultCase{"Record54NotItsTwin58", "2016030",
                   RESULT("2016030", "红米3S全网通\n", "高通430\n", "fastboot平台【需解锁BL】")},
        // Record 58 differs from 54 only where 54 has more text before an LF.
        ResultCase{"Record58OnlyWithALineFeed", "红米3S\n",
                   RESULT("2016030", "红米3S\n", "高通\n", "fastboot平台【需解锁BL】")},
        ResultCase{
            "LastRecord", "2016070",
            RESULT("2016070", "小米5sPlus全网通版\n", "高通821\n", "fastboot平台【需解锁BL】")}),
    [](const auto& test) { return std::string(test.param.name); });

#undef RESULT

// --- The field check -----------------------------------------------------------------------------

struct BrokenCase {
    const char* name;
    const char* catalogue; // UTF-8
    const char* search;
};

void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

class BrokenRecord : public ::testing::TestWithParam<BrokenCase> {};

// expectReport runs the lambda and catches the report it is expected to raise; the box text is GBK
// with CR LF line ends.
TEST_P(BrokenRecord, EndsInTheCode1Report) {
    const BrokenCase& c = GetParam();
    const std::string catalogue = toGbk(c.catalogue), searchText = toGbk(c.search);
    const auto report = test::expectReport([&] { lookup(searchText, catalogue); });
    EXPECT_EQ(report.code, 1);
    EXPECT_EQ(
        readable(report.gbkBoxText),
        readable(toGbk(
            "运行时出错!\r\n\r\n错误代码：1\r\n\r\n错误信息：数组成员引用下标超出定义范围\r\n")));
}

// Each catalogue holds a matching element with fewer fields than a record needs, and formatting it
// ends in code 1; FoundIgnoringCase shows the check also runs for a match found only with case
// ignored, where "ab" meets the element "AB".
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenRecord,
    ::testing::Values(BrokenCase{"FourFields", "1\t\"机型：a\n设备型号：1\nCPU：c\"\r\n", "a"},
                      BrokenCase{"OneField", "1\t\"x\"", "x"},
                      BrokenCase{"NothingLeftAfterTheQuotes", "\"\"", "\""},
                      BrokenCase{"LabelOnly", "机型：", "机型"},
                      BrokenCase{"FoundIgnoringCase", "\t\r\nAB", "ab"},
                      // An empty search still formats the first record.
                      BrokenCase{"EmptySearch",
                                 "1\t\"x\"\r\n\t\r\n"
                                 "2012051\t\"机型：a\n设备型号：1\nCPU：c\n线刷：f\"",
                                 ""}),
    [](const auto& test) { return std::string(test.param.name); });

// The cell's lines come in another order here, yet the result still opens with the device-model
// line, and the lone LFs after the model and CPU lines are kept.
TEST(Lookup, RecordsOfFiveFieldsFromOtherCataloguesFormat) {
    const std::string catalogue = toGbk("\r\n\r\n7\t\"机型：甲\n设备型号：7\nCPU：乙\n线刷：丙\"");
    Window w;
    w.apply(lookup(toGbk("乙"), catalogue));
    EXPECT_EQ(
        readable(w.text),
        readable(toGbk("\r\n设备型号：7\r\n\r\n机型：甲\n\r\n\r\nCPU：乙\n"
                       "\r\n\r\n线刷：丙\r\n\r\n查询内容仅供参考，实际机型以包装盒标注为准。")));
    // Reset to a fresh window so the empty-catalogue check starts from no earlier state.
    w = {};
    // An empty catalogue has no element to match, so "x" gives the not-found text and shows the
    // contact buttons.
    w.apply(lookup("x", ""));
    EXPECT_EQ(w.text, notFoundText("x"));
    EXPECT_TRUE(w.qq);
}

// --- Against the plain model
// -----------------------------------------------------------------------

// Every piece of the catalogue up to seven bytes long (the search box's limit), as it is and with
// its letters swapped to the other case, finds the same as splitting and searching in order.
TEST(Lookup, AgreesWithSplittingAndSearchingInOrder) {
    const std::string_view catalogue = builtInCatalogue();
    int compared = 0;
    // Pieces start every fourth byte, at offsets that may fall inside a GBK character, and substr
    // shortens those near the end.
    for (std::size_t at = 0; at < catalogue.size(); at += 4) {
        for (std::size_t length : {1, 2, 3, 5, 7}) {
            std::string piece(catalogue.substr(at, length));
            for (int swapped = 0; swapped < 2; ++swapped) {
                // The second round swaps case in the same piece: XOR with 0x20 flips an ASCII
                // letter, and the range test on c | 0x20 admits only A to Z and a to z, so high
                // bytes stay as they are.
                if (swapped)
                    for (char& c : piece)
                        if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')
                            c ^= 0x20;
                test::ReportCatcher catcher; // a piece holding CR LF may format a TAB element
                std::vector<Effect> fast, plain;
                // Zero means no report; a report from only one side fails the next assertion.
                int fastReport = 0, plainReport = 0;
                try {
                    fast = lookup(piece, catalogue);
                } catch (const test::RuntimeErrorReport& r) {
                    fastReport = r.code;
                }
                try {
                    plain = reference::lookup(piece, catalogue);
                } catch (const test::RuntimeErrorReport& r) {
                    plainReport = r.code;
                }
                ASSERT_EQ(fastReport, plainReport) << readable(piece);
                // Effects are compared only after the report codes agree, so when both sides
                // threw, both vectors are empty.
                ASSERT_EQ(fast, plain) << readable(piece);
                ++compared;
            }
        }
    }
    // Ten comparisons are made per offset, so the count exceeds 10000 only if over 1000 offsets
    // were visited.
    EXPECT_GT(compared, 10000); // a slip in the loop must not turn this into a no-op
}

} // namespace
} // namespace tovaline

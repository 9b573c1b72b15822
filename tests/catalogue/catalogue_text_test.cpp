// The built-in catalogue, held against an independent rebuild from its record table.

#include "catalogue/catalogue.h"
#include "catalogue/gbk_text.h"
#include "reference_lookup.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tovaline {
namespace {

using test::readable;
using test::toGbk;

// One catalogue record's four field values, without their labels; kRecords holds them so that
// record number n sits at index n − 1. Codes repeat: records 54 and 58 share 2016030, and records
// 59 to 61 equal 55 to 57 field for field.
struct Record {
    const char* code;
    const char* model;
    const char* cpu;
    const char* flashing;
};

// All 64 records in catalogue order (UTF-8; the fields without their labels).
const Record kRecords[] = {
    {"2012051", "小米1S联通版", "高通", "fastboot平台"},                      // 1
    {"2012052", "小米1S青春版", "高通", "fastboot平台"},                      // 2
    {"2012053", "小米1S电信版", "高通", "fastboot平台"},                      // 3
    {"2012061", "小米2联通3G版", "高通", "fastboot平台"},                     // 4
    {"2012062", "小米2电信3G版", "高通", "fastboot平台"},                     // 5
    {"2012121", "小米2A", "高通", "fastboot平台"},                            // 6
    {"2013012", "小米2S联通3G版", "高通", "fastboot平台"},                    // 7
    {"2013021", "小米2S电信3G版", "高通", "fastboot平台"},                    // 8
    {"2013022", "红米移动3G版", "联发科", "MTK平台"},                         // 9
    {"2013023", "红米联通3G版", "联发科", "MTK平台"},                         // 10
    {"2013028", "红米1S电信3G版", "高通", "fastboot平台"},                    // 11
    {"2013029", "红米1S联通3G版", "高通", "fastboot平台"},                    // 12
    {"2013061", "小米3移动3G版", "高通", "fastboot平台"},                     // 13
    {"2013062", "小米3联通3G版", "高通", "fastboot平台"},                     // 14
    {"2013063", "小米3电信3G版", "高通", "fastboot平台"},                     // 15
    {"2013121", "红米Note联通3G增强版", "联发科", "MTK平台"},                 // 16
    {"2013122", "红米Note移动3G增强版", "联发科", "MTK平台"},                 // 17
    {"2014011", "红米1S移动3G版", "联发科", "MTK平台"},                       // 18
    {"2014017", "红米Note移动3G版", "联发科", "MTK平台"},                     // 19
    {"2014018", "红米Note联通3G版", "联发科", "MTK平台"},                     // 20
    {"2014021", "红米Note联通4G增强版", "高通", "fastboot平台"},              // 21
    {"2014022", "红米Note移动4G增强版", "高通", "fastboot平台"},              // 22
    {"2014051", "红米1S 4G单卡", "联发科", "MTK平台"},                        // 23
    {"2014112", "红米2移动4G版", "高通", "fastboot平台"},                     // 24
    {"2014215", "小米4联通3G版", "高通", "fastboot平台"},                     // 25
    {"2014216", "小米4移动4G版", "高通", "fastboot平台"},                     // 26
    {"2014218", "小米4电信3G版", "高通", "fastboot平台"},                     // 27
    {"2014501", "红米1S移动4G版", "联发科", "MTK平台"},                       // 28
    {"2014502", "红米2A移动4G双卡", "联芯", "fastboot平台"},                  // 29
    {"2014512", "红米2A增强版", "联芯", "fastboot平台"},                      // 30
    {"2014616", "小米Note双网通版", "高通", "fastboot平台"},                  // 31
    {"2014618", "小米Note双网通定制版", "高通", "fastboot平台"},              // 32
    {"2014715", "红米Note联通4G版【台湾，香港】", "高通", "fastboot平台"},    // 33
    {"2014716", "小米4电信4G版", "高通", "fastboot平台"},                     // 34
    {"2014719", "小米4联通4G版", "高通", "fastboot平台"},                     // 35
    {"2014726", "小米M4电信版", "高通", "fastboot平台"},                      // 36
    {"2014811", "红米2联通4G双卡", "高通", "fastboot平台"},                   // 37
    {"2014812", "红米2电信4G双卡", "高通", "fastboot平台"},                   // 38
    {"2014813", "红米2移动4G双卡", "高通", "fastboot平台"},                   // 39
    {"2014816", "红米2A高配版", "高通", "fastboot平台"},                      // 40
    {"2014817", "红米手机2-FDD双卡版【台湾，香港】", "高通", "fastboot平台"}, // 41
    {"2014910", "红米Note电信定制4G双卡", "高通", "fastboot平台"},            // 42
    {"2014911", "红米Note移动定制4G双卡版", "高通", "fastboot平台"},          // 43
    {"2014912", "红米Note联通定制4G双卡", "高通", "fastboot平台"},            // 44
    {"2014915", "红米Note移动4G双卡版", "高通", "fastboot平台"},              // 45
    {"2014916", "红米Note电信4G双卡版", "高通", "fastboot平台"},              // 46
    {"2015021", "小米Note顶配双网通版", "高通", "fastboot平台"},              // 47
    {"2015051", "红米Note2双网通", "联发科", "MTK平台"},                      // 48
    {"2015052", "红米Note2移动4G版", "联发科", "MTK平台"},                    // 49
    {"2015561", "小米4C高配全网通版", "高通", "fastboot平台"},                // 50
    {"2015562", "小米4C标准全网通版", "高通", "fastboot平台"},                // 51
    {"2015617", "红米Note3高配版双4G", "MTK X10", "MTK平台"},                 // 52
    {"2016001", "小米max全网通", "高通650 3GB内存+32GB容量", "fastboot平台"}, // 53
    {"2016030", "红米3S全网通", "高通430", "fastboot平台【需解锁BL】"},       // 54
    {"2015628", "小米5全网通尊享版", "高通820", "fastboot平台【需解锁BL】"},  // 55
    {"2015201", "小米5全网通标准版", "高通", "fastboot平台【需解锁BL】"},     // 56
    {"2016050", "红米Note4全网通版", "MTK X20", "MTK平台"},                   // 57
    {"2016030", "红米3S", "高通", "fastboot平台【需解锁BL】"},                // 58
    {"2015628", "小米5全网通尊享版", "高通820", "fastboot平台【需解锁BL】"},  // 59
    {"2015201", "小米5全网通标准版", "高通", "fastboot平台【需解锁BL】"},     // 60
    {"2016050", "红米Note4全网通版", "MTK X20", "MTK平台"},                   // 61
    {"2015112", "红米Note3全网通版", "高通650", "fastboot平台【需解锁BL】"},  // 62
    {"2015711", "小米5s全网通版", "高通821", "fastboot平台【需解锁BL】"},     // 63
    {"2016070", "小米5sPlus全网通版", "高通821", "fastboot平台【需解锁BL】"}, // 64
};
// Must equal the number of entries in kRecords, because recordLine indexes kRecords[number - 1]
// without a bounds check; valid numbers are 1 to 64.
constexpr int kRecordCount = 64;

// A record line: code, TAB, the quoted cell of four labelled lines joined by a lone LF, with the
// deviations of records 1, 2, 47, 48 and 49.
std::string recordLine(int number) {
    const Record& r = kRecords[number - 1];
    const std::string model = std::string("机型：") + r.model;
    const std::string device = std::string("设备型号：") + r.code;
    const std::string cpu = std::string("CPU：") + r.cpu;
    const std::string flashing = std::string("线刷：") + r.flashing;
    std::string cell;
    // Record 1 joins the device and CPU lines with a space instead of LF. Record 2 puts the device
    // line straight after the model and ends it with a space before the LF, so its cell starts
    // "机型：小米1S青春版设备型号：2012052 \n".
    if (number == 1)
        cell = model + "\n" + device + " " + cpu + "\n" + flashing;
    else if (number == 2)
        cell = model + device + " \n" + cpu + "\n" + flashing;
    else
        cell = model + "\n" + device + "\n" + cpu + "\n" + flashing;
    // Record 47's cell ends with an extra LF inside the quotes.
    if (number == 47)
        cell += "\n";
    // Records 48 and 49 get a second flashing line, which the label-count test expects twice.
    if (number == 48 || number == 49)
        cell += "\n线刷：fastboot平台";
    // No line terminator is added here; rebuiltCatalogue appends the separators between records.
    return std::string(r.code) + "\t\"" + cell + "\"";
}

std::string rebuiltCatalogue() {
    std::string utf8;
    for (int number = 1; number <= kRecordCount; ++number) {
        // Records 1 to 61 are followed by CR LF TAB CR LF, records 62 and 63 by CR LF CR LF, and
        // record 64 by a single CR LF. This is the layout the split test checks element by
        // element.
        utf8 += recordLine(number);
        if (number <= 61)
            utf8 += "\r\n\t\r\n";
        else if (number <= 63)
            utf8 += "\r\n\r\n";
        else
            utf8 += "\r\n";
    }
    // The whole text is built in UTF-8 and converted once, so the comparison below is made in GBK
    // bytes.
    return toGbk(utf8);
}

// Counts matches that may overlap, because each search restarts one byte past the last match. For
// an empty what, it counts text.size() + 1 matches.
std::size_t count(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t p = text.find(what); p != std::string_view::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

TEST(BuiltInCatalogue, IsTheRebuiltTextByteForByte) {
    const std::string expected = rebuiltCatalogue();
    const std::string_view actual = builtInCatalogue();
    // Both sizes are asserted first, so the three-iterator std::mismatch reads no further than the
    // end of actual.
    ASSERT_EQ(expected.size(), 5504u);
    ASSERT_EQ(actual.size(), 5504u);
    const auto [e, a] = std::mismatch(expected.begin(), expected.end(), actual.begin());
    // The streamed message is evaluated only when the check fails, so &*e is taken only when e
    // points at a real byte. Up to 40 bytes are shown from each side of the first difference.
    EXPECT_TRUE(e == expected.end())
        << "first difference at byte " << (e - expected.begin()) << ": expected \""
        << readable(std::string_view(&*e, std::min<std::size_t>(40, expected.end() - e)))
        << "\", got \"" << readable(actual.substr(a - actual.begin(), 40)) << '"';
    EXPECT_TRUE(actual.starts_with("2012051\t"));
    EXPECT_TRUE(actual.ends_with("\"\r\n"));
    EXPECT_EQ(actual.find('\0'), std::string_view::npos);
}

TEST(BuiltInCatalogue, SplitsInto127ElementsInTheDocumentedPattern) {
    const std::string_view catalogue = builtInCatalogue();
    const std::vector<std::string_view> element = gbk::split(catalogue, "\r\n");
    // A final CR LF yields no trailing empty piece here. That gives 61 × 2 + 5 = 127: records 1 to
    // 61 with their TAB lines, then record 62, an empty element, record 63, another empty element,
    // and record 64.
    ASSERT_EQ(element.size(), 127u);
    for (int k = 1; k <= 127; ++k) {
        std::string expected;
        // Odd k up to 123 is record (k + 1) / 2, for example k = 123 gives record 62. Even k up to
        // 122 is the lone TAB line.
        if (k <= 123 && k % 2 == 1)
            expected = toGbk(recordLine((k + 1) / 2));
        else if (k <= 122)
            expected = "\t";
        else if (k == 125)
            expected = toGbk(recordLine(63));
        else if (k == 127)
            expected = toGbk(recordLine(64));
        // Elements 124 and 126 fall through every branch, so each is expected to be empty.
        EXPECT_EQ(element[k - 1], expected) << "element " << k;
    }
    // The plain character-by-character split agrees.
    const std::vector<std::string> plain = reference::split(catalogue, "\r\n");
    // The reference split returns owning strings; std::equal compares them with the string_view
    // pieces by content and also checks that the counts match.
    EXPECT_TRUE(std::equal(element.begin(), element.end(), plain.begin(), plain.end()));
}

TEST(BuiltInCatalogue, EachRecordCarriesEveryLabelOnceAndRecords48And49TwoFlashingLines) {
    const std::vector<std::string_view> element = gbk::split(builtInCatalogue(), "\r\n");
    const std::string labels[] = {toGbk("机型："), toGbk("设备型号："), toGbk("CPU："),
                                  toGbk("线刷：")};
    for (int number = 1; number <= kRecordCount; ++number) {
        // Inverts the layout above: record n up to 62 is element 2n − 1, so record 62 is element
        // 123, record 63 is element 125 and record 64 is element 127.
        const int k = number <= 62 ? 2 * number - 1 : (number == 63 ? 125 : 127);
        const std::string_view record = element[k - 1];
        for (int l = 0; l < 4; ++l) {
            // Label index 3 is the flashing label, which records 48 and 49 carry twice.
            const std::size_t expected = (l == 3 && (number == 48 || number == 49)) ? 2 : 1;
            EXPECT_EQ(count(record, labels[l]), expected)
                << "record " << number << ", label " << readable(labels[l]);
        }
        // No record may hold a CR, since CR LF is the element separator; a "|" is rejected as
        // well.
        EXPECT_EQ(count(record, "\r"), 0u) << "record " << number;
        EXPECT_EQ(count(record, "|"), 0u) << "record " << number;
    }
    // Checks that record 2's missing separator (element index 2, k = 3) and record 1's space join
    // (element index 0) survive in the built-in text itself, not only in the rebuilt copy.
    EXPECT_NE(element[2].find(toGbk("青春版设备型号：")), std::string_view::npos);
    EXPECT_NE(element[0].find("2012051 CPU"), std::string_view::npos);
}

} // namespace
} // namespace tovaline

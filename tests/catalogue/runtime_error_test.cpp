// The run-time error report: its box texts, the index check, the out-of-memory report and the
// default reporter that ends the process.

#include "catalogue/runtime_error.h"
#include "catalogue/texts.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tovaline {
namespace {

using test::readable;
using test::toGbk;

// Each case pairs a code and message with the exact box text. Both are written in UTF-8 and
// converted with toGbk, so the comparison is made on GBK bytes.
struct BoxTextCase {
    const char* name;
    int code;
    const char* message; // UTF-8
    const char* text;    // UTF-8
};

// gtest prints the case by its name rather than dumping its raw bytes.
void PrintTo(const BoxTextCase& c, std::ostream* os) {
    *os << c.name;
}

class BoxText : public ::testing::TestWithParam<BoxTextCase> {};

TEST_P(BoxText, IsExact) {
    const BoxTextCase& c = GetParam();
    // Both sides go through readable, so a mismatch shows escaped \r\n instead of GBK bytes.
    EXPECT_EQ(readable(runtimeErrorText(c.code, toGbk(c.message))), readable(toGbk(c.text)));
}

// The layout the cases fix: code 0 drops the code line, an empty message drops the message line,
// and a message that itself contains the code label adds no code line.
INSTANTIATE_TEST_SUITE_P(
    Reports, BoxText,
    ::testing::Values(
        BoxTextCase{
            "IndexTooLarge", 1, "数组成员引用下标超出定义范围",
            "运行时出错!\r\n\r\n错误代码：1\r\n\r\n错误信息：数组成员引用下标超出定义范围\r\n"},
        BoxTextCase{
            "IndexTooSmall", 4, "数组成员引用下标必须大于等于1",
            "运行时出错!\r\n\r\n错误代码：4\r\n\r\n错误信息：数组成员引用下标必须大于等于1\r\n"},
        BoxTextCase{"StartWindow", 0, "载入启动窗口失败",
                    "运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n"},
        BoxTextCase{"NoCodeNoMessage", 0, "", "运行时出错!\r\n\r\n"},
        BoxTextCase{"CodeWithoutMessage", 12, "", "运行时出错!\r\n\r\n错误代码：12\r\n\r\n"},
        BoxTextCase{"NoCodeLineHoweverLongTheMessage", 0,
                    "错误代码：1 错误代码：2 错误代码：3 错误代码：4 错误代码：5 错误代码：6",
                    "运行时出错!\r\n\r\n错误信息：错误代码：1 错误代码：2 错误代码：3 错误代码：4 "
                    "错误代码：5 错误代码：6\r\n"}),
    [](const auto& test) { return std::string(test.param.name); });

struct IndexCase {
    const char* name;
    long long index;
    std::size_t count;
    // 1 is the too-large report and 4 the too-small one.
    int code; // 0: passes
};

void PrintTo(const IndexCase& c, std::ostream* os) {
    *os << c.name;
}

class IndexCheck : public ::testing::TestWithParam<IndexCase> {};

TEST_P(IndexCheck, PassesOrReports) {
    const IndexCase& c = GetParam();
    // While the catcher is in scope, a report throws instead of ending the process; code stays 0
    // when checkIndex passes.
    test::ReportCatcher catcher;
    int code = 0;
    std::string text;
    try {
        checkIndex(c.index, c.count);
    } catch (const test::RuntimeErrorReport& report) {
        code = report.code;
        text = report.gbkBoxText;
    }
    EXPECT_EQ(code, c.code);
    // The box text is compared only for the reporting cases.
    if (c.code == 1) {
        EXPECT_EQ(text, runtimeErrorText(1, text::kIndexTooLargeMessage));
    }
    if (c.code == 4) {
        EXPECT_EQ(text, runtimeErrorText(4, text::kIndexTooSmallMessage));
    }
}

// Index 0 of count 0 reports 4, not 1, so the lower bound is checked first. Valid indices run from
// 1 to count inclusive, as First and Last show.
INSTANTIATE_TEST_SUITE_P(Cases, IndexCheck,
                         ::testing::Values(IndexCase{"ZeroOfNoneIsTooSmallFirst", 0, 0, 4},
                                           IndexCase{"NegativeIsTooSmall", -3, 10, 4},
                                           IndexCase{"OneOfNoneIsTooLarge", 1, 0, 1},
                                           IndexCase{"PastTheEnd", 5, 4, 1},
                                           IndexCase{"First", 1, 1, 0},
                                           IndexCase{"Last", 127, 127, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(RuntimeError, OutOfMemoryNamesTheByteCountWithoutACode) {
    // There is no code line because the code is 0; the byte count is written into the message
    // text.
    const auto report = test::expectReport([] { raiseOutOfMemory(5504); });
    EXPECT_EQ(report.code, 0);
    EXPECT_EQ(readable(report.gbkBoxText),
              readable(toGbk("运行时出错!\r\n\r\n错误信息：分配 5504 字节内存失败!\r\n")));
}

TEST(RuntimeError, BlocksTheHandlersFromTheFirstReportOn) {
    test::expectReport([] { raiseRuntimeError(1, text::kIndexTooLargeMessage); });
    // Checked after the catcher has thrown, so the block already holds once the first report is
    // made.
    EXPECT_TRUE(handlersBlocked());
}

TEST(RuntimeErrorDeathTest, DefaultReporterWritesUtf8ToStandardErrorAndExits255) {
    // The threadsafe style runs the death test in a freshly executed child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The default reporter writes UTF-8 with plain \n where the box text has \r\n.
    EXPECT_EXIT(raiseRuntimeError(1, text::kIndexTooLargeMessage), ::testing::ExitedWithCode(255),
                "运行时出错!\n\n错误代码：1\n\n错误信息：数组成员引用下标超出定义范围\n");
}

// A reporter that runs out of memory itself (as the default one would, converting the text, when
// memory is really gone) must not recurse: the report is written from fixed pieces with the byte
// count of the first failure.
TEST(RuntimeErrorDeathTest, OutOfMemoryWhileReportingItStillReportsAndExits255) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The inner raise with 64 must neither recurse nor replace the first count; the output names
    // 5504.
    EXPECT_EXIT(
        {
            setFatalReporter([](int, const std::string&) { raiseOutOfMemory(64); });
            raiseOutOfMemory(5504);
        },
        ::testing::ExitedWithCode(255), "运行时出错!\n\n错误信息：分配 5504 字节内存失败!\n");
}

// The fixed texts are converted from their readable source at build time. Each one's GBK length
// and FNV-1a digest below were taken from GBK as Python's codec writes it, apart from that
// source, so a wrong character, a lost space or a changed line end fails here.
struct FixedTextCase {
    // The GBK bytes under test; gbkBytes is their expected length.
    std::string_view constant;
    const char* name;
    std::size_t gbkBytes;
    std::uint64_t digest;
};

void PrintTo(const FixedTextCase& c, std::ostream* os) {
    *os << c.name;
}

// 64-bit FNV-1a: starting from the offset basis, each byte is XORed in and then multiplied by the
// FNV prime, wrapping modulo 2^64 in uint64_t arithmetic.
std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t hash = 0xCBF29CE484222325;
    for (unsigned char byte : bytes)
        hash = (hash ^ byte) * 0x100000001B3;
    return hash;
}

class FixedText : public ::testing::TestWithParam<FixedTextCase> {};

TEST_P(FixedText, HasItsLengthAndDigest) {
    const auto& c = GetParam();
    // The length is checked on its own, so a lost or added byte shows up apart from a digest
    // mismatch; both print the readable text.
    EXPECT_EQ(c.constant.size(), c.gbkBytes) << readable(c.constant);
    EXPECT_EQ(fnv1a(c.constant), c.digest) << readable(c.constant);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FixedText,
    ::testing::Values(
        FixedTextCase{text::kPromptText, "PromptText", 129, 0xA2582E9BD2E3631D},
        FixedTextCase{text::kNotFoundHead, "NotFoundHead", 12, 0xDCD2E789475D3927},
        FixedTextCase{text::kNotFoundTail, "NotFoundTail", 95, 0x625F000E8E1E704B},
        FixedTextCase{text::kResultCode, "ResultCode", 12, 0x64718442E2897109},
        FixedTextCase{text::kResultModel, "ResultModel", 10, 0x8C5284EE6017B076},
        FixedTextCase{text::kResultCpu, "ResultCpu", 9, 0x0A79F4BEC0414518},
        FixedTextCase{text::kResultFlashing, "ResultFlashing", 10, 0x4DE395E8F499DD53},
        FixedTextCase{text::kResultFooter, "ResultFooter", 48, 0x78D487FB97FA298F},
        FixedTextCase{text::kModelLabel, "ModelLabel", 6, 0x57682177F69EFE82},
        FixedTextCase{text::kDeviceModelLabel, "DeviceModelLabel", 10, 0x731EC2F1934950FE},
        FixedTextCase{text::kCpuLabel, "CpuLabel", 5, 0x62EDA6070986F08C},
        FixedTextCase{text::kFlashingLabel, "FlashingLabel", 6, 0xBFEB95F7F24E5327},
        FixedTextCase{text::kEmptySearchMessage, "EmptySearchMessage", 16, 0xF891BDAE2F03643F},
        FixedTextCase{text::kEmptySearchTitle, "EmptySearchTitle", 8, 0xB383348599AA329C},
        FixedTextCase{text::kErrorCaption, "ErrorCaption", 4, 0x40234204D019A28D},
        FixedTextCase{text::kErrorHead, "ErrorHead", 15, 0x1FB45D940FD0B3CE},
        FixedTextCase{text::kErrorCodeLabel, "ErrorCodeLabel", 10, 0xF2DA96CCBE80B6C1},
        FixedTextCase{text::kErrorMessageLabel, "ErrorMessageLabel", 10, 0x30F40DB0E61B5126},
        FixedTextCase{text::kIndexTooLargeMessage, "IndexTooLargeMessage", 28, 0x693098A95B5C8C19},
        FixedTextCase{text::kIndexTooSmallMessage, "IndexTooSmallMessage", 29, 0x52EABD536C6ED721},
        FixedTextCase{text::kStartWindowFailedMessage, "StartWindowFailedMessage", 16,
                      0xD373C23D771DC333},
        FixedTextCase{text::kOutOfMemoryBefore, "OutOfMemoryBefore", 5, 0xDA50757B0FA08AF3},
        FixedTextCase{text::kOutOfMemoryAfter, "OutOfMemoryAfter", 14, 0x0E5909C5036BBB55}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace tovaline

// The run-time error report: its box texts, the index check, the out-of-memory report and the
// default reporter that ends the process.

#include "catalogue/runtime_error.h"
#include "catalogue/texts.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace tovaline {
namespace {

using test::readable;
using test::toGbk;

struct BoxTextCase {
    const char* name;
    int code;
    const char* message; // UTF-8
    const char* text;    // UTF-8
};

void PrintTo(const BoxTextCase& c, std::ostream* os) {
    *os << c.name;
}

class BoxText : public ::testing::TestWithParam<BoxTextCase> {};

TEST_P(BoxText, IsExact) {
    const BoxTextCase& c = GetParam();
    EXPECT_EQ(readable(runtimeErrorText(c.code, toGbk(c.message))), readable(toGbk(c.text)));
}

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
    int code; // 0: passes
};

void PrintTo(const IndexCase& c, std::ostream* os) {
    *os << c.name;
}

class IndexCheck : public ::testing::TestWithParam<IndexCase> {};

TEST_P(IndexCheck, PassesOrReports) {
    const IndexCase& c = GetParam();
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
    if (c.code == 1) {
        EXPECT_EQ(text, runtimeErrorText(1, text::kIndexTooLargeMessage));
    }
    if (c.code == 4) {
        EXPECT_EQ(text, runtimeErrorText(4, text::kIndexTooSmallMessage));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, IndexCheck,
                         ::testing::Values(IndexCase{"ZeroOfNoneIsTooSmallFirst", 0, 0, 4},
                                           IndexCase{"NegativeIsTooSmall", -3, 10, 4},
                                           IndexCase{"OneOfNoneIsTooLarge", 1, 0, 1},
                                           IndexCase{"PastTheEnd", 5, 4, 1},
                                           IndexCase{"First", 1, 1, 0},
                                           IndexCase{"Last", 127, 127, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(RuntimeError, OutOfMemoryNamesTheByteCountWithoutACode) {
    const auto report = test::expectReport([] { raiseOutOfMemory(5504); });
    EXPECT_EQ(report.code, 0);
    EXPECT_EQ(readable(report.gbkBoxText),
              readable(toGbk("运行时出错!\r\n\r\n错误信息：分配 5504 字节内存失败!\r\n")));
}

TEST(RuntimeError, BlocksTheHandlersFromTheFirstReportOn) {
    test::expectReport([] { raiseRuntimeError(1, text::kIndexTooLargeMessage); });
    EXPECT_TRUE(handlersBlocked());
}

TEST(RuntimeErrorDeathTest, DefaultReporterWritesUtf8ToStandardErrorAndExits255) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(raiseRuntimeError(1, text::kIndexTooLargeMessage), ::testing::ExitedWithCode(255),
                "运行时出错!\n\n错误代码：1\n\n错误信息：数组成员引用下标超出定义范围\n");
}

// A reporter that runs out of memory itself (as the default one would, converting the text, when
// memory is really gone) must not recurse: the report is written from fixed pieces with the byte
// count of the first failure.
TEST(RuntimeErrorDeathTest, OutOfMemoryWhileReportingItStillReportsAndExits255) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setFatalReporter([](int, const std::string&) { raiseOutOfMemory(64); });
            raiseOutOfMemory(5504);
        },
        ::testing::ExitedWithCode(255), "运行时出错!\n\n错误信息：分配 5504 字节内存失败!\n");
}

// The fixed texts are escaped GBK in the source; their readable forms, converted by iconv here,
// must give the same bytes.
struct FixedTextCase {
    const char* name;
    std::string_view constant;
    const char* text;
};

void PrintTo(const FixedTextCase& c, std::ostream* os) {
    *os << c.name;
}

class FixedText : public ::testing::TestWithParam<FixedTextCase> {};

TEST_P(FixedText, MatchesItsReadableForm) {
    EXPECT_EQ(readable(GetParam().constant), readable(toGbk(GetParam().text)));
    EXPECT_EQ(GetParam().constant, toGbk(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FixedText,
    ::testing::Values(
        FixedTextCase{
            "Prompt", text::kPromptText,
            "\r\n请输入小米手机设备型号点击搜索\r\n\r\n比如小米手机的型号：2013022\r\n\r\n"
            "也可搜索机型关键字查询\r\n\r\n查询内容仅供参考，请以实际机型为准！"},
        FixedTextCase{"NotFoundHead", text::kNotFoundHead, "\r\n未查询到  "},
        FixedTextCase{"NotFoundTail", text::kNotFoundTail,
                      "\r\n\r\n请仔细核对输入内容！\r\n\r\n若确认输入无误，即本程序未收录此设备型号"
                      "\r\n\r\n请联系作者 QQ：\r\n\r\n或："},
        FixedTextCase{"ResultCode", text::kResultCode, "\r\n设备型号："},
        FixedTextCase{"ResultModel", text::kResultModel, "\r\n\r\n机型："},
        FixedTextCase{"ResultCpu", text::kResultCpu, "\r\n\r\nCPU："},
        FixedTextCase{"ResultFlashing", text::kResultFlashing, "\r\n\r\n线刷："},
        FixedTextCase{"ResultFooter", text::kResultFooter,
                      "\r\n\r\n查询内容仅供参考，实际机型以包装盒标注为准。"},
        FixedTextCase{"ModelLabel", text::kModelLabel, "机型："},
        FixedTextCase{"DeviceModelLabel", text::kDeviceModelLabel, "设备型号："},
        FixedTextCase{"CpuLabel", text::kCpuLabel, "CPU："},
        FixedTextCase{"FlashingLabel", text::kFlashingLabel, "线刷："},
        FixedTextCase{"EmptySearchMessage", text::kEmptySearchMessage, "请输入搜索内容！"},
        FixedTextCase{"EmptySearchTitle", text::kEmptySearchTitle, "内容为空"},
        FixedTextCase{"ErrorCaption", text::kErrorCaption, "错误"},
        FixedTextCase{"ErrorHead", text::kErrorHead, "运行时出错!\r\n\r\n"},
        FixedTextCase{"ErrorCodeLabel", text::kErrorCodeLabel, "错误代码："},
        FixedTextCase{"ErrorMessageLabel", text::kErrorMessageLabel, "错误信息："},
        FixedTextCase{"IndexTooLarge", text::kIndexTooLargeMessage, "数组成员引用下标超出定义范围"},
        FixedTextCase{"IndexTooSmall", text::kIndexTooSmallMessage,
                      "数组成员引用下标必须大于等于1"},
        FixedTextCase{"StartWindowFailed", text::kStartWindowFailedMessage, "载入启动窗口失败"},
        FixedTextCase{"OutOfMemoryBefore", text::kOutOfMemoryBefore, "分配 "},
        FixedTextCase{"OutOfMemoryAfter", text::kOutOfMemoryAfter, " 字节内存失败!"}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace tovaline

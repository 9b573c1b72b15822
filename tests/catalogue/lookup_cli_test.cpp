// tovaline-lookup run as a program: arguments in, exit status and output out.

#include "catalogue/catalogue.h"
#include "catalogue/encoding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifndef TOVALINE_LOOKUP_PATH
#error "TOVALINE_LOOKUP_PATH must name the tovaline-lookup executable"
#endif

namespace tovaline {
namespace {

struct Outcome {
    int status = -1;
    std::string out, err;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the program with `args`, standard output and error going to files (standard output to
// `stdoutPath` instead when one is given; it is then not read back).
Outcome runLookup(const std::vector<std::string>& args, const char* stdoutPath = nullptr) {
    char outPath[] = "/tmp/tovaline-lookup-out-XXXXXX";
    char errPath[] = "/tmp/tovaline-lookup-err-XXXXXX";
    const int out = mkstemp(outPath), err = mkstemp(errPath);
    Outcome result;
    if (out < 0 || err < 0) {
        ADD_FAILURE() << "cannot create temporary files";
        return result;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(stdoutPath ? open(stdoutPath, O_WRONLY) : out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(TOVALINE_LOOKUP_PATH)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(out);
    close(err);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = slurp(outPath);
    result.err = slurp(errPath);
    std::remove(outPath);
    std::remove(errPath);
    return result;
}

std::string writeTemporary(const std::string& bytes) {
    char path[] = "/tmp/tovaline-catalogue-XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    return path;
}

const std::string kRecord9 =
    "\n设备型号：2013022\n\n机型：红米移动3G版\n\nCPU：联发科\n\n线刷：MTK平台"
    "\n\n查询内容仅供参考，实际机型以包装盒标注为准。\n";

struct CliCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string out;    // exact standard output, unless `outHas` is set
    std::string outHas; // a piece standard output must hold
    std::string errHas; // a piece standard error must hold
};

void PrintTo(const CliCase& c, std::ostream* os) {
    *os << c.name;
}

class LookupCommand : public ::testing::TestWithParam<CliCase> {};

TEST_P(LookupCommand, Behaves) {
    const CliCase& c = GetParam();
    const Outcome r = runLookup(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (!c.outHas.empty())
        EXPECT_NE(r.out.find(c.outHas), std::string::npos) << r.out;
    else
        EXPECT_EQ(r.out, c.out);
    if (!c.errHas.empty())
        EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
    else
        EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Searches, LookupCommand,
    ::testing::Values(
        CliCase{"Found", {"2013022"}, 0, kRecord9, "", ""},
        CliCase{"FoundIgnoringCase", {"mtk"}, 0, kRecord9, "", ""},
        CliCase{"LoneLineFeedShownAsNothing", {"2015051"}, 0, "", "线刷：MTK平台\n\n查询", ""},
        CliCase{"NotFound",
                {"2099999"},
                1,
                "\n未查询到  "
                "2099999\n\n请仔细核对输入内容！\n\n若确认输入无误，即本程序未收录此设备型号"
                "\n\n请联系作者 QQ：\n\n或：\n",
                "",
                ""},
        CliCase{"EmptyPrintsThePrompt",
                {""},
                1,
                "\n请输入小米手机设备型号点击搜索\n\n比如小米手机的型号：2013022\n\n也可搜索机型关"
                "键字查询"
                "\n\n查询内容仅供参考，请以实际机型为准！\n",
                "",
                ""},
        CliCase{"TextAfterDoubleDash", {"--", "-x"}, 1, "", "未查询到  -x", ""},
        CliCase{"Chinese", {"联芯"}, 0, "", "2014502", ""}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Effects, LookupCommand,
    ::testing::Values(
        CliCase{
            "Found",
            {"--effects", "2013022"},
            0,
            "{\"height\":215}\n{\"colour\":16711680}\n{\"show\":\"清空按钮1\"}\n"
            "{\"hide\":\"联系作者按钮1\"}\n{\"hide\":\"联系作者按钮2\"}\n"
            "{\"text\":\"\\r\\n设备型号：2013022\\r\\n\\r\\n机型：红米移动3G版\\n\\r\\n\\r\\nCPU："
            "联发科\\n\\r\\n\\r\\n线刷：MTK平台\\r\\n\\r\\n查询内容仅供参考，实际机型以包装盒标注为"
            "准。\"}\n",
            "",
            ""},
        CliCase{
            "Empty",
            {"--effects", ""},
            1,
            "",
            "{\"hide\":\"清空按钮1\"}\n{\"message\":\"请输入搜索内容！\",\"title\":\"内容为空\"}\n",
            ""},
        CliCase{"NotFound",
                {"--effects", "abc"},
                1,
                "",
                "{\"colour\":255}\n{\"text\":\"\\r\\n未查询到  abc\\r\\n",
                ""},
        CliCase{"QuoteEscaped", {"--effects", "\"x"}, 1, "", "未查询到  \\\"x", ""}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Usage, LookupCommand,
    ::testing::Values(
        CliCase{"Version", {"--version"}, 0, "tovaline-lookup 4.0.0.0\n", "", ""},
        CliCase{"Help", {"--help"}, 0, "", "--catalogue-file FILE", ""},
        CliCase{"NoText", {}, 2, "", "", "Usage: tovaline-lookup"},
        CliCase{"UnknownOption", {"--bogus", "1"}, 2, "", "", "unknown option '--bogus'"},
        CliCase{"OptionLookingText", {"-x"}, 2, "", "", "Usage: tovaline-lookup"},
        CliCase{"TwoTexts", {"1", "2"}, 2, "", "", "too many arguments"},
        CliCase{"CatalogueWithText", {"--catalogue", "1"}, 2, "", "", "Usage"},
        CliCase{"CatalogueFileMissingName", {"--catalogue-file"}, 2, "", "", "needs a FILE"},
        CliCase{"NotEncodableInGbk", {"\xF0\x9F\x98\x80"}, 2, "", "", "GBK cannot encode"},
        CliCase{"UnreadableCatalogueFile",
                {"--catalogue-file", "/nonexistent/catalogue", "1"},
                2,
                "",
                "",
                "cannot read /nonexistent/catalogue"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LookupCommandCatalogue, WritesTheBuiltInBytesUnchanged) {
    const Outcome r = runLookup({"--catalogue"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out == builtInCatalogue()) << r.out.size() << " bytes";
}

TEST(LookupCommandCatalogue, SearchesAGivenFile) {
    const std::string path =
        writeTemporary(*utf8ToGbk("7\t\"机型：甲\n设备型号：7\nCPU：乙\n线刷：丙\"\r\n"));
    const Outcome found = runLookup({"--catalogue-file", path, "乙"});
    EXPECT_EQ(found.status, 0);
    EXPECT_EQ(found.out, "\n设备型号：7\n\n机型：甲\n\nCPU：乙\n\n线刷：丙\n\n查询内容仅供参考，实"
                         "际机型以包装盒标注为准。\n");
    const Outcome missing = runLookup({"--catalogue-file=" + path, "2013022"});
    EXPECT_EQ(missing.status, 1);
    std::remove(path.c_str());
}

TEST(LookupCommandCatalogue, BrokenRecordEndsInTheErrorReport) {
    const std::string path = writeTemporary(*utf8ToGbk("1\t\"机型：甲\nCPU：乙\"\r\n"));
    const Outcome r = runLookup({"--catalogue-file", path, "1"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "运行时出错!\n\n错误代码：1\n\n错误信息：数组成员引用下标超出定义范围\n");
    std::remove(path.c_str());
}

TEST(LookupCommandOutput, AResultThatCannotBeWrittenIsNoSuccess) {
    for (const auto& args : {std::vector<std::string>{"2013022"}, {"--catalogue"}}) {
        const Outcome r = runLookup(args, "/dev/full");
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
    }
}

} // namespace
} // namespace tovaline

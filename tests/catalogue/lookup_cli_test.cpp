// tovaline-lookup run as a program: arguments in, exit status and output out.

#include "catalogue/catalogue.h"
#include "catalogue/encoding.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#ifndef TOVALINE_LOOKUP_PATH
#error "TOVALINE_LOOKUP_PATH must name the tovaline-lookup executable"
#endif

#if defined(__SANITIZE_ADDRESS__)
// Set when AddressSanitizer is on, either from the GCC macro or from the Clang feature test, to
// leave out the memory-limit test below.
#define TOVALINE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOVALINE_ASAN 1
#endif
#endif

namespace tovaline {
namespace {

// What one run of the program left behind; status also stays -1 when the program could not be
// started.
struct Outcome {
    int status = -1; // the exit status; -1 when the program did not exit by itself
    int signal = 0;  // the signal that ended it (POSIX)
    // The bytes read back from the temporary files, empty when those files could not be created.
    std::string out, err;
};

// How standard output is set up for a run, beyond the default (a file that is read back).
struct Plumbing {
    // Opened with O_WRONLY and no O_CREAT, so the path must already exist, as /dev/full does.
    const char* stdoutPath = nullptr; // standard output goes here instead; not read back
    bool stdoutClosed = false;        // POSIX: standard output is not open at all
    bool readerGone = false;          // POSIX: a pipe whose reading end is already closed
    // Set as both soft and hard limit in the child only, so the test process keeps its own memory.
    long long addressSpace = 0;       // POSIX: RLIMIT_AS for the program, in bytes
};

// Reads the whole file as bytes; a file that cannot be opened yields an empty string.
std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The salt from std::random_device keeps names apart between test processes running at once, and
// the atomic counter keeps them apart between calls in one process.
std::filesystem::path temporaryPath(const char* what) {
    static std::atomic<unsigned> counter{0};
    static const unsigned salt = std::random_device()();
    return std::filesystem::temp_directory_path() /
           ("tovaline-" + std::string(what) + "-" + std::to_string(salt) + "-" +
            std::to_string(counter++));
}

// Checked after close, so a failed open, write or flush is reported as a test failure without
// stopping the test; the path is returned either way.
std::string writeTemporary(const std::string& bytes) {
    const std::filesystem::path path = temporaryPath("catalogue");
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    EXPECT_TRUE(file) << "cannot write " << path;
    return path.string();
}

#ifdef _WIN32

// One argument as the C runtime's command-line parser reads it back.
std::wstring quoteArgument(const std::wstring& arg) {
    // Text with no blank, tab, newline, vertical tab or quote is passed as it is; an empty
    // argument must be quoted or it would vanish from the command line.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return arg;
    std::wstring quoted = L"\"";
    // Each round counts a run of backslashes and the character after it; the loop ends only when
    // such a run reaches the end of the argument.
    for (auto it = arg.begin();; ++it) {
        std::size_t backslashes = 0;
        for (; it != arg.end() && *it == L'\\'; ++it)
            ++backslashes;
        if (it == arg.end()) {
            quoted.append(backslashes * 2, L'\\');
            break;
        }
        // Before a quote the backslashes are doubled and one more escapes the quote itself;
        // anywhere else they are literal and kept as they are.
        quoted.append(*it == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        quoted += *it;
    }
    return quoted + L"\"";
}

HANDLE inheritableFile(const std::filesystem::path& path) {
    // bInheritHandle is TRUE so the child can use the handle as its standard output or error.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // CREATE_ALWAYS empties any file already under that name, so nothing from an earlier run is
    // read back.
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// tovaline-lookup.exe is built beside this test program.
std::filesystem::path lookupProgram() {
    // 32768 wide characters fits the longest path Windows allows; the string is cut to the length
    // the call reports.
    std::wstring self(32768, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    // The executable's own directory is the base, so TOVALINE_LOOKUP_PATH is taken relative to it
    // unless it is absolute.
    return std::filesystem::path(self).parent_path() / TOVALINE_LOOKUP_PATH;
}

// Runs the program with `args` (UTF-8), standard output and error going to files.
Outcome runLookup(const std::vector<std::string>& args, const Plumbing& = {}) {
    // Plumbing is not used on Windows: standard output and error always go to these two files.
    const std::filesystem::path outPath = temporaryPath("out"), errPath = temporaryPath("err");
    Outcome result;
    HANDLE out = inheritableFile(outPath), err = inheritableFile(errPath);
    const std::filesystem::path program = lookupProgram();
    // The program name leads the command line so the child sees it as its first argument; each
    // argument is converted from UTF-8 to UTF-16 so non-ASCII text reaches it intact.
    std::wstring commandLine = quoteArgument(program.wstring());
    for (const std::string& arg : args)
        commandLine += L" " + quoteArgument(utf8ToWide(arg));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // STARTF_USESTDHANDLES makes the child take the three handles below; standard input is this
    // process's own.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    // The command-line buffer is passed writable because CreateProcessW may change it, and
    // inheritance is TRUE or the file handles would not reach the child.
    if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       nullptr, &startup, &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        result.status = static_cast<int>(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    } else {
        ADD_FAILURE() << "cannot start " << program.string();
    }
    // The handles are closed before the files are removed, since neither was opened with
    // FILE_SHARE_DELETE and removal would otherwise fail.
    CloseHandle(out);
    CloseHandle(err);
    result.out = slurp(outPath);
    result.err = slurp(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return result;
}

#else

// Runs the program with `args`, standard output and error going to files unless `setup` says
// otherwise.
Outcome runLookup(const std::vector<std::string>& args, const Plumbing& setup = {}) {
    const std::filesystem::path outPath = temporaryPath("out"), errPath = temporaryPath("err");
    // Created with mode 0600 and truncated, so only this user can read them and no old content
    // remains.
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Outcome result;
    int pipeEnds[2] = {-1, -1};
    // The pipe is made only for readerGone; on any failure the run is reported and result keeps
    // status -1.
    if (out < 0 || err < 0 || (setup.readerGone && pipe(pipeEnds) != 0)) {
        ADD_FAILURE() << "cannot create temporary files";
        return result;
    }
    // The reading end is closed before fork, so no process ever holds it and the child's first
    // write to the pipe raises SIGPIPE.
    if (setup.readerGone)
        close(pipeEnds[0]);
    const pid_t pid = fork();
    if (pid == 0) {
        // As a shell leaves it, whatever the test runner did with SIGPIPE.
        signal(SIGPIPE, SIG_DFL);
        // Exactly one setup of standard output applies, in this order: closed, pipe with no
        // reader, the stdoutPath file, or the default file.
        if (setup.stdoutClosed)
            close(STDOUT_FILENO);
        else if (setup.readerGone)
            dup2(pipeEnds[1], STDOUT_FILENO);
        else
            dup2(setup.stdoutPath ? open(setup.stdoutPath, O_WRONLY) : out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        // The limit is set between fork and execv so it binds the program for its whole run.
        if (setup.addressSpace > 0) {
            const rlimit limit{static_cast<rlim_t>(setup.addressSpace),
                               static_cast<rlim_t>(setup.addressSpace)};
            setrlimit(RLIMIT_AS, &limit);
        }
        // execv does not search PATH, so TOVALINE_LOOKUP_PATH must be a path to the file; the
        // const_casts only satisfy execv's signature, and the strings live in the child's copy of
        // args until exec replaces it.
        std::vector<char*> argv{const_cast<char*>(TOVALINE_LOOKUP_PATH)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit leaves at once, without running exit handlers or
        // destructors copied from the test process.
        _exit(127);
    }
    // With the parent's copy of the write end closed, the child holds the only one.
    if (setup.readerGone)
        close(pipeEnds[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    close(out);
    close(err);
    // status and signal exclude each other: a normal exit gives signal 0, an ending by signal
    // gives status -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.out = slurp(outPath);
    result.err = slurp(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return result;
}

#endif

// The result for 2013022 as the program prints it: CR LF pairs in the record come out as LF, a
// lone LF from a catalogue cell disappears, and a final LF is added; the Effects cases below show
// the same text with its CR and LF kept.
const std::string kRecord9 =
    "\n设备型号：2013022\n\n机型：红米移动3G版\n\nCPU：联发科\n\n线刷：MTK平台"
    "\n\n查询内容仅供参考，实际机型以包装盒标注为准。\n";

// One run of the program by its arguments; status is the exit status it must give.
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

// Runs the program once per case; an empty errHas means standard error must stay empty, so any
// stray message fails the case.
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

// Exit status 0 means a record was shown and 1 means none was, which includes the prompt for an
// empty search; "--" ends the options, so "-x" after it is searched as text.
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
    [](const auto& test) { return std::string(test.param.name); });

// --effects writes one JSON object per line, in the order the lookup returns its effects, with CR,
// LF and quotes in strings escaped; the empty and not-found searches are checked only for a piece
// of that output.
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
    [](const auto& test) { return std::string(test.param.name); });

// Usage errors of every kind give status 2 with a message on standard error, while --help and
// --version write to standard output and give 0; a UTF-8 argument that GBK cannot represent counts
// as a usage error too.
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
    [](const auto& test) { return std::string(test.param.name); });

// EXPECT_TRUE on == keeps a failure from printing both whole catalogues; only the size of the
// output is shown.
TEST(LookupCommandCatalogue, WritesTheBuiltInBytesUnchanged) {
    const Outcome r = runLookup({"--catalogue"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out == builtInCatalogue()) << r.out.size() << " bytes";
}

// A catalogue file holds a code, a TAB and a quoted cell of labelled lines, each element ending in
// CR LF; the result puts the device-model line first whatever the cell's order.
TEST(LookupCommandCatalogue, SearchesAGivenFile) {
    const std::string path =
        writeTemporary(*utf8ToGbk("7\t\"机型：甲\n设备型号：7\nCPU：乙\n线刷：丙\"\r\n"));
    const Outcome found = runLookup({"--catalogue-file", path, "乙"});
    EXPECT_EQ(found.status, 0);
    EXPECT_EQ(found.out, "\n设备型号：7\n\n机型：甲\n\nCPU：乙\n\n线刷：丙\n\n查询内容仅供参考，实"
                         "际机型以包装盒标注为准。\n");
    // The --catalogue-file=FILE form is accepted too, and status 1 for 2013022 shows the built-in
    // catalogue is not searched when a file is given.
    const Outcome missing = runLookup({"--catalogue-file=" + path, "2013022"});
    EXPECT_EQ(missing.status, 1);
    std::filesystem::remove(path);
}

// A matching element with too few fields ends the run with status 255 and the code-1 report on
// standard error, its lines ended by LF as on standard output.
TEST(LookupCommandCatalogue, BrokenRecordEndsInTheErrorReport) {
    const std::string path = writeTemporary(*utf8ToGbk("1\t\"机型：甲\nCPU：乙\"\r\n"));
    const Outcome r = runLookup({"--catalogue-file", path, "1"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "运行时出错!\n\n错误代码：1\n\n错误信息：数组成员引用下标超出定义范围\n");
    std::filesystem::remove(path);
}

// 16 << 20 is 16,777,216 bytes, the largest size the program still accepts.
TEST(LookupCommandCatalogue, AFileAtTheLimitIsRead) {
    // 16 MiB exactly: one record, then spaces up to the limit (the file is one element).
    std::string bytes = *utf8ToGbk("7\t\"机型：甲\n设备型号：7\nCPU：乙\n线刷：丙\"");
    bytes.resize(16 << 20, ' ');
    const std::string path = writeTemporary(bytes);
    const Outcome r = runLookup({"--catalogue-file", path, "乙"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::filesystem::remove(path);
}

TEST(LookupCommandCatalogue, AFileOverTheLimitIsRefused) {
    // One byte over the limit; the content does not matter, because the file is refused before any
    // search.
    const std::string path = writeTemporary(std::string((16 << 20) + 1, '1'));
    const Outcome r = runLookup({"--catalogue-file", path, "1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("more than 16 MiB"), std::string::npos) << r.err;
    std::filesystem::remove(path);
}

// Arguments quoted in messages cannot carry control characters to the terminal.
TEST(LookupCommandMessages, EscapeControlCharacters) {
    // The option text holds control bytes, DEL, the pair \xC2\x9B and a Chinese character; all but
    // the Chinese character must come back as \xNN escapes, and it must pass unchanged.
    const Outcome option = runLookup({"--x\x1B[2J\nforged line\x7F\xC2\x9B"
                                      "1m 机"});
    EXPECT_EQ(option.status, 2);
    EXPECT_NE(option.err.find("unknown option '--x\\x1B[2J\\x0Aforged line\\x7F\\xC2\\x9B1m 机'"),
              std::string::npos)
        << option.err;
    // A file name holding CR and TAB, escaped the same way in the read error.
    const Outcome file = runLookup({"--catalogue-file", "/nonexistent/\r\tname", "1"});
    EXPECT_EQ(file.status, 2);
    EXPECT_NE(file.err.find("cannot read /nonexistent/\\x0D\\x09name: "), std::string::npos)
        << file.err;
    // Every byte left in either message must be LF, printable ASCII or a byte of 0x80 or more; the
    // cast lets high bytes pass where char is signed, and the pair \xC2\x9B is checked on its own
    // because its bytes pass the first test.
    for (const std::string& err : {option.err, file.err}) {
        for (char c : err)
            EXPECT_TRUE(c == '\n' || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)) << err;
        EXPECT_EQ(err.find("\xC2\x9B"), std::string::npos) << err;
    }
}

#ifdef _WIN32

// The program file says what it is in Explorer's properties and to installers.
TEST(LookupCommandWindows, CarriesTheVersionResource) {
    // Reads the version block of the built program file through the version API.
    const std::wstring program = lookupProgram().wstring();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // The fixed part keeps major and minor numbers in the high word and build and revision in the
    // low word, matching the FileVersion string 4.0.0.0.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00040000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000000u);
    wchar_t* value = nullptr;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\StringFileInfo\\080404b0\\FileVersion",
                               reinterpret_cast<void**>(&value), &length));
    EXPECT_EQ(std::wstring(value), L"4.0.0.0");
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\StringFileInfo\\080404b0\\OriginalFilename",
                               reinterpret_cast<void**>(&value), &length));
    EXPECT_EQ(std::wstring(value), L"tovaline-lookup.exe");
}

#else

// Every way of running the tool, a lookup or not, fails with status 2 when its output cannot be
// written: a full disk or a standard output that is not open at all.
TEST(LookupCommandOutput, AResultThatCannotBeWrittenIsNoSuccess) {
    // Found and not-found lookups, the effects mode, the catalogue dump, help and version: each
    // must report the failed write.
    const std::vector<std::vector<std::string>> runs = {
        {"2013022"},     {"2099999"}, {"--effects", "2013022"},
        {"--catalogue"}, {"--help"},  {"--version"}};
    for (const auto& args : runs) {
        // /dev/full fails every write as a full disk does; Plumbing{nullptr, true} leaves standard
        // output closed.
        for (const Plumbing& setup : {Plumbing{"/dev/full"}, Plumbing{nullptr, true}}) {
            const Outcome r = runLookup(args, setup);
            EXPECT_EQ(r.status, 2) << args[0] << (setup.stdoutClosed ? " (closed)" : " (full)");
            EXPECT_NE(r.err.find("tovaline-lookup: cannot write the result: "), std::string::npos)
                << r.err;
        }
    }
}

// A reader that went away ends the tool as it ends other Unix tools: by SIGPIPE, quietly.
TEST(LookupCommandOutput, AReaderThatWentAwayEndsItQuietly) {
    Plumbing setup;
    setup.readerGone = true;
    const Outcome r = runLookup({"--help"}, setup);
    // The child restored the default SIGPIPE action, so the write to the pipe ends it by that
    // signal; the empty standard error shows it wrote no message first.
    EXPECT_EQ(r.signal, SIGPIPE);
    EXPECT_EQ(r.err, "");
}

TEST(LookupCommandCatalogue, AnEndlessDeviceIsRefusedAtTheLimit) {
    // /dev/zero never ends, so the run finishes only because reading stops at the 16 MiB limit.
    const Outcome r = runLookup({"--catalogue-file", "/dev/zero", "1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot read /dev/zero: it holds more than 16 MiB"), std::string::npos)
        << r.err;
}

#ifndef TOVALINE_ASAN // the sanitizer's shadow memory does not fit under an address-space limit

// With too little memory for a large catalogue, the tool gives the out-of-memory report with the
// byte count it asked for, status 255, whichever allocation failed.
TEST(LookupCommandMemory, MemoryThatCannotBeHadEndsInTheReport) {
    // A model field of 15 MiB keeps the file under the 16 MiB read limit, while the test expects
    // the lookup to fail within the 32 MiB address space set below.
    std::string bytes = *utf8ToGbk("7\t\"机型：");
    bytes.append(15 << 20, 'x');
    bytes += *utf8ToGbk("\n设备型号：7\nCPU：乙\n线刷：丙\"\r\n");
    const std::string path = writeTemporary(bytes);
    Plumbing setup;
    setup.addressSpace = 32 << 20;
    const Outcome r = runLookup({"--catalogue-file", path, "乙"}, setup);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "");
    // The regex accepts any positive byte count, since the count depends on which allocation
    // failed.
    EXPECT_TRUE(std::regex_match(r.err, std::regex("运行时出错!\n\n错误信息：分配 [1-9][0-9]* "
                                                   "字节内存失败!\n")))
        << r.err;
    std::filesystem::remove(path);
}

#endif
#endif

} // namespace
} // namespace tovaline

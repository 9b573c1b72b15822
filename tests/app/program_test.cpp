// The desktop program as a process: how it ends, what it ignores, and what it does without a
// display.

#include "tests/support/process.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace tovaline::test {
namespace {

using ::testing::HasSubstr;

// Runs the xdotool command line through shellOutput with stderr folded into stdout, so a failed
// call returns its error text instead of nothing.
std::string xdotool(const std::string& arguments) {
    return shellOutput("xdotool " + arguments + " 2>&1");
}

// xdotool ends its output with a newline; trimming each trailing one lets the name be compared
// with a plain string such as "Tovaline4.0".
std::string windowName(unsigned long window) {
    std::string name = xdotool("getwindowname " + std::to_string(window));
    while (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

enum class CloseBy { Escape, AltF4, CloseRequest };

// Lets gtest print the parameter by name in failure messages instead of as raw bytes.
void PrintTo(CloseBy closeBy, std::ostream* os) {
    *os << (closeBy == CloseBy::Escape  ? "Escape"
            : closeBy == CloseBy::AltF4 ? "AltF4"
                                        : "CloseRequest");
}

class ProgramEnds : public ::testing::TestWithParam<CloseBy> {};

// Activating the window with --sync waits until it has focus, so the key that follows reaches this
// program; each of the three ways of closing must end the process with status 0.
TEST_P(ProgramEnds, WithStatusZeroWhenItsWindowIsClosed) {
    Process program(TOVALINE_PROGRAM, {});
    const unsigned long window = waitForWindowOf(program.pid());
    ASSERT_NE(window, 0u) << program.standardError();
    EXPECT_EQ(windowName(window), "Tovaline4.0");
    xdotool("windowactivate --sync " + std::to_string(window));
    switch (GetParam()) {
    case CloseBy::Escape:
        xdotool("key Escape");
        break;
    case CloseBy::AltF4:
        xdotool("key alt+F4");
        break; // openbox's binding: close the window
    case CloseBy::CloseRequest:
        requestClose(window);
        break;
    }
    EXPECT_EQ(program.wait(), 0) << program.standardError();
}

// Gives each instance a readable suffix, with CloseRequest listed as CloseButton; the empty string
// after the switch is reached only for a value outside the enum.
INSTANTIATE_TEST_SUITE_P(Desktop, ProgramEnds,
                         ::testing::Values(CloseBy::Escape, CloseBy::AltF4, CloseBy::CloseRequest),
                         [](const auto& test) {
                             switch (test.param) {
                             case CloseBy::Escape:
                                 return std::string("Escape");
                             case CloseBy::AltF4:
                                 return std::string("AltF4");
                             case CloseBy::CloseRequest:
                                 return std::string("CloseButton");
                             }
                             return std::string();
                         });

// Qt's own options and an unknown word must change nothing: the window still appears on the X
// server with its usual title and collapsed size, and Escape still ends the program with 0.
TEST(Program, IgnoresItsCommandLineQtOptionsIncluded) {
    // -platform offscreen would leave no window on the X server; -reverse would mirror the row.
    Process program(TOVALINE_PROGRAM,
                    {"-platform", "offscreen", "-reverse", "-style", "windows", "foo"});
    const unsigned long window = waitForWindowOf(program.pid());
    ASSERT_NE(window, 0u) << program.standardError();
    EXPECT_EQ(windowName(window), "Tovaline4.0");
    // Shown and collapsed, as without arguments.
    const std::string geometry = xdotool("getwindowgeometry " + std::to_string(window));
    EXPECT_THAT(geometry, HasSubstr("Geometry: 206x42")) << "client size under openbox's frame";
    xdotool("windowactivate --sync " + std::to_string(window));
    xdotool("key Escape");
    EXPECT_EQ(program.wait(), 0);
}

// Two processes at once must get distinct windows, and closing the first must leave the second
// running with its title until it too is closed.
TEST(Program, RunsTwoCopiesSideBySide) {
    Process first(TOVALINE_PROGRAM, {});
    Process second(TOVALINE_PROGRAM, {});
    const unsigned long firstWindow = waitForWindowOf(first.pid());
    const unsigned long secondWindow = waitForWindowOf(second.pid());
    ASSERT_NE(firstWindow, 0u);
    ASSERT_NE(secondWindow, 0u);
    EXPECT_NE(firstWindow, secondWindow);
    requestClose(firstWindow);
    EXPECT_EQ(first.wait(), 0);
    EXPECT_TRUE(windowName(secondWindow) == "Tovaline4.0");
    requestClose(secondWindow);
    EXPECT_EQ(second.wait(), 0);
}

TEST(Program, StartsWithoutLoadingQtWebEngine) {
    Process program(TOVALINE_PROGRAM, {});
    ASSERT_NE(waitForWindowOf(program.pid()), 0u);
    // The map is read only after the window exists, so start-up is complete; finding the Widgets
    // library proves the map was read before the absence of WebEngine is trusted.
    std::ifstream maps("/proc/" + std::to_string(program.pid()) + "/maps");
    std::stringstream mapped;
    mapped << maps.rdbuf();
    ASSERT_THAT(mapped.str(), HasSubstr("libQt6Widgets"));
    EXPECT_THAT(mapped.str(), ::testing::Not(HasSubstr("libQt6WebEngine")));
}

TEST(Program, WithoutADisplayReportsThatItsWindowCouldNotBeCreated) {
    // DISPLAY and WAYLAND_DISPLAY are removed from the child's environment; the program must exit
    // with 255 on its own rather than through a signal, after printing the start-up failure
    // report.
    Process program(TOVALINE_PROGRAM, {}, {"DISPLAY", "WAYLAND_DISPLAY"});
    EXPECT_EQ(program.wait(), 255);
    EXPECT_FALSE(program.killedBySignal()) << "no abort, no core dump";
    EXPECT_THAT(program.standardError(), HasSubstr("运行时出错!\n\n错误信息：载入启动窗口失败\n"));
}

} // namespace
} // namespace tovaline::test

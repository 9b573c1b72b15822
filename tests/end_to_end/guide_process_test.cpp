// The guide window's own process, as seen from the query window: it never brings Qt WebEngine
// into the program, it ends with the program, and a guide that dies or cannot start leaves the
// query window as it was.

#include "tests/end_to_end/program_fixture.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <thread>

namespace tovaline::test {
namespace {

using namespace std::chrono_literals;

std::string mappedFiles(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str();
}

bool alive(pid_t pid) {
    return pid > 0 && kill(pid, 0) == 0 &&
           shellOutput("ps -o stat= -p " + std::to_string(pid)).rfind('Z', 0) != 0;
}

TEST_F(ProgramTest, QtWebEngineIsNeverLoadedIntoTheProgram) {
    start();
    clickQuery(query::guideButton);
    ASSERT_TRUE(waitForGuideActive());
    clickGuide(guide::webToggle);
    ASSERT_TRUE(waitUntil([&] { return web.requested("/report?painted"); }));
    const pid_t guide = screen.windowPid(guideWindow());
    EXPECT_NE(guide, program->pid()) << "the guide window has a process of its own";
    EXPECT_THAT(mappedFiles(guide), ::testing::HasSubstr("libQt6WebEngineCore"));
    EXPECT_THAT(mappedFiles(program->pid()), ::testing::Not(::testing::HasSubstr("WebEngine")));
    pressKeys("Escape");
    ASSERT_TRUE(waitForQueryActive());
    EXPECT_THAT(mappedFiles(program->pid()), ::testing::Not(::testing::HasSubstr("WebEngine")));
    EXPECT_TRUE(waitUntil([&] { return !alive(guide); }, 5s)) << "the guide's process ended";
    EXPECT_EQ(quit(), 0);
}

TEST_F(ProgramTest, GuideKilledWhileOpenGivesTheQueryWindowBackWithItsFocus) {
    start();
    typeText("2013022");
    pressKeys("Return");
    ASSERT_TRUE(waitUntil([&] { return screen.frameArea(queryWindow()).height() == 215; }));
    clickQuery(query::guideButton);
    ASSERT_TRUE(waitForGuideActive());
    const pid_t guide = screen.windowPid(guideWindow());
    ASSERT_GT(guide, 0);
    kill(guide, SIGKILL);
    ASSERT_TRUE(waitForQueryActive()) << "the query window is active again";
    EXPECT_EQ(screen.frameArea(queryWindow()).height(), 215) << "the got-focus rule did not run";
    // The ？ button has the focus again: Space opens a fresh guide.
    pressKeys("space");
    EXPECT_TRUE(waitForGuideActive());
    EXPECT_NE(screen.windowPid(guideWindow()), guide);
    pressKeys("Escape");
    EXPECT_EQ(quit(), 0);
}

TEST_F(ProgramTest, GuideEndsWithTheProgram) {
    start();
    clickQuery(query::guideButton);
    ASSERT_TRUE(waitForGuideActive());
    const pid_t guide = screen.windowPid(guideWindow());
    ASSERT_GT(guide, 0);
    kill(program->pid(), SIGKILL);
    program->wait();
    EXPECT_TRUE(waitUntil([&] { return !alive(guide); }, 1s))
        << "the guide's process outlived the program by more than a second";
    if (alive(guide))
        kill(guide, SIGKILL);
}

TEST_F(ProgramTest, WithoutItsGuideProgramTheQueryWindowStaysAsItWas) {
    // A copy of the program with nothing beside it.
    const std::filesystem::path copy = temporary.path() / "bin" / "tovaline";
    std::filesystem::create_directories(copy.parent_path());
    std::filesystem::copy_file(TOVALINE_PROGRAM, copy);
    start(copy.string());
    typeText("2013022");
    pressKeys("Return");
    ASSERT_TRUE(waitUntil([&] { return screen.frameArea(queryWindow()).height() == 215; }));
    const QRect clearButton(124, 5, 28, 28);
    const QImage before = screen.grabClient(queryWindow());
    ASSERT_GT(redPixels(before, clearButton), 20) << "the clear button's X is shown";

    clickQuery(query::guideButton);
    // Nothing opens and nothing changes. The focus stays with the ？ button: had it gone back to
    // the search box, its got-focus rule would have hidden the clear button. There is nothing to
    // wait on here, only time for a mistake to show.
    std::this_thread::sleep_for(700ms);
    EXPECT_EQ(guideWindow(), 0u);
    const QImage after = screen.grabClient(queryWindow());
    EXPECT_GT(redPixels(after, clearButton), 20) << "the clear button was hidden";
    // The ？ button keeps its hover look; the search box's caret blinks.
    EXPECT_EQ(difference(before, after, {query::guideButtonRect, query::searchBox}), "");

    // The window takes clicks and keys at once: the search box gets what is typed after a click
    // into it.
    clickQuery(query::searchBox.center());
    pressKeys("ctrl+a");
    typeText("9999999");
    pressKeys("Return");
    EXPECT_TRUE(waitUntil([&] {
        return redPixels(screen.grabClient(queryWindow()), query::resultBox) > 300;
    })) << "no not-found text";
    EXPECT_EQ(guideWindow(), 0u);
    EXPECT_EQ(quit(), 0);
    std::filesystem::remove_all(copy.parent_path());
}

} // namespace
} // namespace tovaline::test

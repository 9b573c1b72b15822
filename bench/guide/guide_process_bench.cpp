// The guide window in its own process, measured from outside as a user meets it, side by side with
// the query window's own start-up in the same run:
//   - start-up: from launching tovaline to its query window painted on screen;
//   - guide, first and later opening: from the click on the ？ button (an XTEST button press) to
//     the guide window painted on screen;
//   - memory: tovaline's resident memory before the first opening, and after the guide has been
//     opened, its page shown and painted, and closed; the guide's processes while it is open.
//
//   guide_process_bench [rounds]     (needs DISPLAY and a window manager: scripts/with-display.sh)

#include "tests/support/page_proxy.h"
#include "tests/support/process.h"
#include "tests/support/x_screen.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using namespace tovaline::test;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string kGuideTitle = "小米设备型号查看方法--非官方数据，仅供参考！";

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

double residentMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024;
    return 0;
}

// The process and every process it started, as `ps` sees them.
double residentMiBWithChildren(pid_t pid) {
    double total = residentMiB(pid);
    std::istringstream children(shellOutput("ps -o pid= --ppid " + std::to_string(pid)));
    for (pid_t child; children >> child;)
        total += residentMiBWithChildren(child);
    return total;
}

// Painted: the light grey face of a button in `area` (client coordinates) is on screen. A window
// not painted yet shows whatever lay below it, never this exact grey over a whole button.
bool buttonPainted(const XScreen& screen, unsigned long window, const QRect& area) {
    const QRect client = screen.clientArea(window);
    if (client.isEmpty())
        return false;
    const QImage image = screen.grab(area.translated(client.topLeft()));
    int face = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            face += (image.pixel(x, y) & 0xFFFFFF) == 0xECECEC;
    return face > area.width() * area.height() / 3;
}

// A button press and release through XTEST, timed from the press.
Clock::time_point pressButton(Display* display, const QPoint& at) {
    XTestFakeMotionEvent(display, -1, at.x(), at.y(), CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(150ms);
    const Clock::time_point pressed = Clock::now();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    return pressed;
}

bool poll(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 20s) {
    const auto deadline = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    XScreen screen;
    Display* display = XOpenDisplay(nullptr);
    PageProxy web;
    if (!screen.connected() || !display || !web.started()) {
        std::fprintf(stderr, "needs an X server with a window manager, python3 and openssl\n");
        return 1;
    }
    web.setPage("/service/imei", "<!doctype html><html><body style='font:16px sans-serif'>"
                                 "<h1>IMEI</h1><input><script>requestAnimationFrame(() => "
                                 "fetch('/report?painted'))</script></body></html>");
    // The search box (its face is light grey), the ？ button, the guide's picture toggle.
    const QRect searchBox(37, 8, 100, 20), guideButton(4, 4, 25, 30), pictureToggle(552, 8, 37, 30);
    const QPoint webToggle(656, 23);
    std::vector<double> startUp, first, later, before, after, guideOpen;
    for (int round = 0; round < rounds; ++round) {
        TemporaryFolder home;
        const Clock::time_point launched = Clock::now();
        Process program(
            TOVALINE_PROGRAM, {}, {},
            {"HOME=" + home.path().string(), "QTWEBENGINE_CHROMIUM_FLAGS=" + web.chromiumFlags()});
        unsigned long query = 0;
        if (!poll([&] {
                query = screen.findWindow(program.pid(), "Tovaline4.0");
                return query && buttonPainted(screen, query, searchBox);
            })) {
            std::fprintf(stderr, "the query window did not come up\n");
            return 1;
        }
        startUp.push_back(milliseconds(Clock::now() - launched));
        poll([&] { return screen.activeWindow() == query; });
        std::this_thread::sleep_for(500ms); // settled, as a user finds it
        before.push_back(residentMiB(program.pid()));

        for (int opening = 0; opening < 2; ++opening) {
            const QPoint at = screen.clientArea(query).topLeft() + guideButton.center();
            const Clock::time_point pressed = pressButton(display, at);
            unsigned long guide = 0;
            if (!poll([&] {
                    guide = screen.findWindow(0, kGuideTitle);
                    return guide && buttonPainted(screen, guide, pictureToggle);
                })) {
                std::fprintf(stderr, "the guide window did not come up\n");
                return 1;
            }
            (opening ? later : first).push_back(milliseconds(Clock::now() - pressed));
            poll([&] { return screen.activeWindow() == guide; });
            if (opening == 0) {
                // The page shown and painted, as far as a user goes.
                pressButton(display, screen.clientArea(guide).topLeft() + webToggle);
                poll([&] { return web.requested("/report?painted"); });
                std::this_thread::sleep_for(500ms);
                guideOpen.push_back(residentMiBWithChildren(screen.windowPid(guide)));
            }
            pressKeys("Escape");
            poll([&] {
                return !screen.findWindow(0, kGuideTitle) && screen.activeWindow() == query;
            });
            if (opening == 0) {
                std::this_thread::sleep_for(500ms);
                after.push_back(residentMiB(program.pid()));
            }
        }
        pressKeys("Escape");
        program.wait();
    }
    XCloseDisplay(display);

    const double base = median(startUp);
    std::printf("medians of %d rounds\n", rounds);
    std::printf("%-52s %8.1f ms\n", "tovaline start-up, launch to painted window", base);
    std::printf("%-52s %8.1f ms  %5.2f x start-up (goal: at most 1.25)\n",
                "guide, click to painted window, first opening", median(first),
                median(first) / base);
    std::printf("%-52s %8.1f ms  %5.2f x start-up (goal: at most 1.25)\n",
                "guide, click to painted window, later opening", median(later),
                median(later) / base);
    std::printf("%-52s %8.1f MiB\n", "tovaline resident, before the first opening", median(before));
    std::printf("%-52s %8.1f MiB  %5.2f x before (goal: at most 1.1)\n",
                "tovaline resident, after the guide closed", median(after),
                median(after) / median(before));
    std::printf("%-52s %8.1f MiB\n", "guide's processes while open, page shown", median(guideOpen));
    return 0;
}

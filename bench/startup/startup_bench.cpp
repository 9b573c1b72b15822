// Launches the program and the two baseline windows in turn (the same window with a line edit and
// a label of Chinese text, and the bare window), and measures for each start the time until its
// window is viewable at the collapsed outer size (208 x 63, frame included) and its resident
// memory once idle; then ends it. Prints the medians and the ratios to both baselines.
//
//   startup_bench [rounds [program [baseline]]]
//   (10 rounds of the built tovaline and baseline by default; needs DISPLAY and a window manager)

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Handed to posix_spawn so each child inherits this process's environment, DISPLAY included.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Holds the XCB connection, the root window and the three atoms that main interns. main must fill
// all of them before calling collapsedWindowShown. Every query waits for its reply, so each one is
// a full round trip to the server.
struct X {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t clientList = 0, pid = 0, frameExtents = 0;

    // With only_if_exists set to 0, the server creates the atom if it is absent. The result is 0
    // when no reply arrives.
    xcb_atom_t atom(const char* name) {
        auto cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        const xcb_atom_t value = reply ? reply->atom : 0;
        std::free(reply);
        return value;
    }

    // Reads up to 1024 four-byte units of the property, whatever its type. Only format 32 is
    // accepted, since the value length is in bytes and is divided by 4. A missing property or any
    // other format gives an empty vector.
    std::vector<uint32_t> cardinals(xcb_window_t window, xcb_atom_t property) {
        auto cookie =
            xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
        std::vector<uint32_t> values;
        if (reply && reply->format == 32) {
            auto* data = static_cast<uint32_t*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }

    // Whether `pid` has a viewable managed window whose outer size is 208 x 63.
    bool collapsedWindowShown(pid_t process) {
        // Walks the window manager's client list on the root and skips each window whose first
        // _NET_WM_PID value is not this process.
        for (uint32_t window : cardinals(root, clientList)) {
            const auto owner = cardinals(window, pid);
            if (owner.empty() || pid_t(owner.front()) != process)
                continue;
            auto attributes = xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, window), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (!viewable)
                continue;
            auto geometry =
                xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
            // The outer size is the client geometry plus the frame extents. For example, a width
            // of 206 with left and right extents of 1 each gives 208. A window without exactly
            // four extents never counts as collapsed.
            const auto extents = cardinals(window, frameExtents); // left, right, top, bottom
            bool collapsed = false;
            if (geometry && extents.size() == 4)
                collapsed = geometry->width + extents[0] + extents[1] == 208 &&
                            geometry->height + extents[2] + extents[3] == 63;
            std::free(geometry);
            if (collapsed)
                return true;
        }
        return false;
    }
};

// Time until the window was seen, and resident memory read after the idle pause.
struct Sample {
    double milliseconds;
    double residentMiB;
};

// VmRSS is given in kB. strtod skips the spaces after the tag and stops at " kB", and dividing by
// 1024 gives MiB. The result is 0 if the file or the line is missing.
double residentMiB(pid_t process) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

// The clock starts before the spawn, so spawning counts toward the time. Polling runs every 1 ms
// for at most 20 s. The child is always terminated and reaped, and the result is nullopt on spawn
// failure or timeout. A null argument ends argv after the program name.
std::optional<Sample> measure(X& x, const char* program, const char* argument = nullptr) {
    char* argv[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
    pid_t process = 0;
    const Clock::time_point start = Clock::now();
    // The path is used as given; posix_spawn does not search PATH.
    if (posix_spawn(&process, program, nullptr, nullptr, argv, environ) != 0)
        return std::nullopt;
    std::optional<Sample> sample;
    const Clock::time_point deadline = start + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
        if (x.collapsedWindowShown(process)) {
            const double elapsed =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            // Memory is read 1.5 s after the window appears, while the elapsed time was taken at
            // detection.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // idle
            sample = Sample{elapsed, residentMiB(process)};
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(process, SIGTERM);
    waitpid(process, nullptr, 0);
    return sample;
}

// Takes a copy to sort. Empty input gives 0, and an even count averages the middle two: {1,2,3,4}
// gives 2.5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    // A count that is non-numeric or below 1 becomes 1.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    // TOVALINE_PROGRAM and BASELINE_PROGRAM must be defined when this file is compiled.
    const char* const programPath = argc > 2 ? argv[2] : TOVALINE_PROGRAM;
    const char* const baselinePath = argc > 3 ? argv[3] : BASELINE_PROGRAM;
    X x;
    x.connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns a connection object even on failure, so the error is checked here.
    if (xcb_connection_has_error(x.connection)) {
        std::fprintf(stderr, "startup_bench: cannot open the display\n");
        return 2;
    }
    // Uses the root window of the first screen.
    x.root = xcb_setup_roots_iterator(xcb_get_setup(x.connection)).data->root;
    x.clientList = x.atom("_NET_CLIENT_LIST");
    x.pid = x.atom("_NET_WM_PID");
    x.frameExtents = x.atom("_NET_FRAME_EXTENTS");

    struct Run {
        const char* name;
        const char* path;
        const char* argument;
        std::vector<double> times, memory;
    };
    // The order matters: the printing below reads runs[0] as the program, runs[1] as the text
    // window and runs[2] as the bare window.
    std::vector<Run> runs = {{"tovaline", programPath, nullptr, {}, {}},
                             {"text", baselinePath, "text", {}, {}},
                             {"bare", baselinePath, nullptr, {}, {}}};
    // One unmeasured start of each first: the first start pays for cold caches.
    for (const Run& run : runs)
        measure(x, run.path, run.argument);
    // Each round starts all three runs in turn, so slow drift affects every run alike.
    for (int round = 0; round < rounds; ++round) {
        for (Run& run : runs) {
            const std::optional<Sample> sample = measure(x, run.path, run.argument);
            // A single failed start aborts the whole benchmark without printing any results.
            if (!sample) {
                std::fprintf(stderr, "startup_bench: %s showed no collapsed window\n", run.name);
                return 1;
            }
            run.times.push_back(sample->milliseconds);
            run.memory.push_back(sample->residentMiB);
        }
    }
    const double time = median(runs[0].times), memory = median(runs[0].memory);
    std::printf("rounds: %d (medians)\n", rounds);
    std::printf("%-34s %12s %14s\n", "", "window (ms)", "resident (MiB)");
    std::printf("%-34s %12.1f %14.1f\n", "tovaline", time, memory);
    std::printf("%-34s %12.1f %14.1f\n", "window with Chinese text", median(runs[1].times),
                median(runs[1].memory));
    std::printf("%-34s %12.1f %14.1f\n", "bare window", median(runs[2].times),
                median(runs[2].memory));
    // Both ratios divide the program's medians by the baseline's medians; the 1.1 goal applies to
    // the window with text.
    std::printf("%-34s %12.2f %14.2f   (goal: at most 1.1)\n", "ratio to the window with text",
                time / median(runs[1].times), memory / median(runs[1].memory));
    std::printf("%-34s %12.2f %14.2f\n", "ratio to the bare window", time / median(runs[2].times),
                memory / median(runs[2].memory));
    xcb_disconnect(x.connection);
    return 0;
}

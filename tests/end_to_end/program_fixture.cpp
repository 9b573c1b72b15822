/*
 * Starts the program as its own process with the test's folders as HOME, TMPDIR and
 * XDG_RUNTIME_DIR, finds its windows on the X server by title, and waits for the focus to move
 * between them, while the free functions judge grabbed pictures of those windows. SetUp must pass
 * before start, and start must run before any window lookup or quit. coordinatePage paints every
 * page pixel with a colour that encodes its position, which pageCoordinates decodes and
 * showsExactCrop checks pixel by pixel.
 */
#include "tests/end_to_end/program_fixture.h"

#include <QColor>

#include <sstream>

namespace tovaline::test {

void ProgramTest::SetUp() {
    ASSERT_TRUE(screen.connected()) << "needs an X server (scripts/with-display.sh)";
    ASSERT_TRUE(web.started()) << "the page proxy did not start";
    web.setPage("/service/imei", coordinatePage());
}

void ProgramTest::TearDown() {
    if (program && program->running()) {
        // The failure is recorded after the kill, so a test that forgets to quit still leaves no
        // process behind.
        program.reset(); // killed
        ADD_FAILURE() << "the program was still running at the end of the test";
    }
}

void ProgramTest::start(const std::string& executable) {
    // The proxy supplies the Chromium flags, and the three folders belong to this test, so the
    // leftover checks only see what this run wrote.
    program = std::make_unique<Process>(
        executable, std::vector<std::string>{},
        std::vector<std::string>{"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME",
                                 "WAYLAND_DISPLAY"},
        std::vector<std::string>{"HOME=" + home.path().string(),
                                 "TMPDIR=" + temporary.path().string(),
                                 "XDG_RUNTIME_DIR=" + runtime.path().string(),
                                 "QTWEBENGINE_CHROMIUM_FLAGS=" + web.chromiumFlags()});
    // A client height of 63 is the collapsed query window; the test waits until the window exists,
    // is active and has that height.
    ASSERT_TRUE(waitUntil([&] {
        queryWindow_ = screen.findWindow(program->pid(), kQueryTitle);
        return queryWindow_ && screen.activeWindow() == queryWindow_ &&
               screen.frameArea(queryWindow_).height() == 63;
    })) << "the query window did not come up collapsed and active\n"
        << program->standardError();
}

unsigned long ProgramTest::guideWindow() const {
    // The guide window is shown by a process of its own.
    return program ? screen.findWindow(0, kGuideTitle) : 0;
}

bool ProgramTest::waitForGuideActive() {
    return waitUntil([&] {
        const unsigned long guide = guideWindow();
        // A non-empty client area is required because clickGuide places its clicks relative to it.
        return guide && screen.activeWindow() == guide && !screen.clientArea(guide).isEmpty();
    });
}

bool ProgramTest::waitForQueryActive() {
    return waitUntil([&] { return !guideWindow() && screen.activeWindow() == queryWindow_; });
}

int ProgramTest::quit() {
    // EXPECT rather than ASSERT, so Escape is still sent and the process is still waited for; a
    // missing status becomes -1.
    EXPECT_TRUE(waitForQueryActive());
    pressKeys("Escape");
    const std::optional<int> status = program->wait();
    return status ? *status : -1;
}

// Example: page pixel (1000, 300) gets red 232 and green 44, and blue 3<<5 | 1 = 97; decoding 97
// gives x = 768 + 232 = 1000 and y = 256 + 44 = 300. Three blue bits cover x below 2048, five
// cover y below 8192.
std::string coordinatePage() {
    return R"(<!doctype html><html><head><style>html,body{margin:0;overflow:hidden}</style>
<script>fetch('/report?loading&w=' + innerWidth + '&h=' + innerHeight);</script></head>
<body><canvas id=c width=1200 height=5000 style='display:block'></canvas><script>
const context = document.getElementById('c').getContext('2d');
const image = context.createImageData(1200, 5000);
for (let y = 0; y < 5000; ++y)
  for (let x = 0; x < 1200; ++x) {
    const i = (y * 1200 + x) * 4;
    image.data[i] = x & 255; image.data[i + 1] = y & 255;
    image.data[i + 2] = ((x >> 8) << 5) | (y >> 8); image.data[i + 3] = 255;
  }
context.putImageData(image, 0, 0);
requestAnimationFrame(() => fetch('/report?painted'));
</script></body></html>)";
}

QPoint pageCoordinates(QRgb pixel) {
    return {((qBlue(pixel) >> 5) << 8) | qRed(pixel), ((qBlue(pixel) & 31) << 8) | qGreen(pixel)};
}

bool showsExactCrop(const QImage& client, std::string* why) {
    std::ostringstream out;
    // Smaller grabs, a null one included, are rejected before any pixel is read.
    if (client.width() < 720 || client.height() < 400) {
        out << "client area " << client.width() << "x" << client.height();
        *why = out.str();
        return false;
    }
    const QRect frame = guide::webFrame;
    for (int y = 0; y < client.height(); ++y) {
        for (int x = 0; x < client.width(); ++x) {
            const QRgb pixel = client.pixel(x, y);
            if (frame.contains(x, y)) {
                const QPoint page = pageCoordinates(pixel);
                // Client x 3 (the frame's left edge) must show page x 37, so the frame's 709
                // columns show page x 37 to 745.
                const QPoint expected(x - frame.x() + 37, y - frame.y() + 261);
                if (page != expected) {
                    out << "client (" << x << ", " << y << ") shows page (" << page.x() << ", "
                        << page.y() << "), not (" << expected.x() << ", " << expected.y() << ")";
                    *why = out.str();
                    return false;
                }
            } else if (y >= 40 && (pixel & 0xFFFFFF) != 0xFFFFFF) {
                // Below the buttons the cover panel is white up to the client area's edges.
                out << "client (" << x << ", " << y << ") is #" << std::hex << (pixel & 0xFFFFFF)
                    << ", not white";
                *why = out.str();
                return false;
            }
        }
    }
    return true;
}

// Strongly red: the not-found text, the clear button's X.
int redPixels(const QImage& image, const QRect& area) {
    int red = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            red += qRed(image.pixel(x, y)) > 180 && qGreen(image.pixel(x, y)) < 90 &&
                   qBlue(image.pixel(x, y)) < 90;
    return red;
}

// Where two pictures of a window differ, the areas in `leftOut` aside; empty if nowhere.
std::string difference(const QImage& a, const QImage& b, const std::vector<QRect>& leftOut) {
    // A non-empty message, so a failed or resized grab counts as a change; otherwise only the
    // first differing pixel, in row order, is reported.
    if (a.size() != b.size())
        return "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            bool skipped = false;
            for (const QRect& rect : leftOut)
                skipped = skipped || rect.contains(x, y);
            if (!skipped && a.pixel(x, y) != b.pixel(x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) +
                       "): " + QColor(a.pixel(x, y)).name().toStdString() + " then " +
                       QColor(b.pixel(x, y)).name().toStdString();
        }
    return {};
}

} // namespace tovaline::test

#pragma once

// The built program as a user has it: started as its own process on the test's X server, with
// its web page served by a local proxy, driven by real clicks and keys, judged by the screen.

#include "tests/support/page_proxy.h"
#include "tests/support/process.h"
#include "tests/support/x_screen.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QRect>

#include <memory>
#include <string>
#include <vector>

namespace tovaline::test {

// Places in the query window's client area (its form), and in the guide window's.
namespace query {
inline const QPoint guideButton{16, 19};
inline const QPoint searchButton{177, 19};
inline const QPoint imeiQueryButton{72, 166};
inline const QRect searchBox{33, 4, 120, 30};
inline const QRect resultBox{5, 40, 195, 145};
inline const QRect imeiQueryButtonRect{27, 154, 91, 24};
inline const QRect guideButtonRect{4, 4, 25, 30};
} // namespace query

namespace guide {
inline const QPoint webToggle{656, 23};
inline const QPoint pictureToggle{570, 23};
inline const QRect webFrame{3, 48, 709, 344};
inline const QRect imeiPicture{215, 2, 310, 390};
inline const QPoint retryButton{283, 243};
} // namespace guide

inline const std::string kQueryTitle = "Tovaline4.0";
inline const std::string kGuideTitle = "小米设备型号查看方法--非官方数据，仅供参考！";

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program (the built one unless told); HOME and the temporary folder are the
    // test's own.
    void start(const std::string& executable = TOVALINE_PROGRAM);
    unsigned long queryWindow() const { return queryWindow_; }
    unsigned long guideWindow() const;
    QRect queryClient() const { return screen.clientArea(queryWindow_); }
    QRect guideClient() const { return screen.clientArea(guideWindow()); }

    void clickQuery(const QPoint& place) { clickAt(queryClient().topLeft() + place); }
    void clickGuide(const QPoint& place) { clickAt(guideClient().topLeft() + place); }
    // Waits until the guide window is open and active, or closed and the query window active.
    bool waitForGuideActive();
    bool waitForQueryActive();
    // Closes the program as its user does (Esc in the active query window); its exit status.
    int quit();

    XScreen screen;
    PageProxy web;
    TemporaryFolder home;
    TemporaryFolder temporary;
    TemporaryFolder runtime; // XDG_RUNTIME_DIR, as a desktop session has one
    std::unique_ptr<Process> program;

  private:
    unsigned long queryWindow_ = 0;
};

// A test page covering the web view: every pixel's colour tells its page coordinates (red and
// green the low bytes of x and y, blue their high bits), and the page reports to the proxy the
// viewport its scripts see while it loads and once it has painted.
std::string coordinatePage();
// The page coordinates a pixel of coordinatePage() shows.
QPoint pageCoordinates(QRgb pixel);
// Whether the guide window's client area shows the page's crop x 37..745, y 261..604 exactly at
// the web frame, with white around it; the first mismatch is described in `why`.
bool showsExactCrop(const QImage& guideClient, std::string* why);

// Strongly red pixels in `area` (the not-found text, the clear button's X).
int redPixels(const QImage& image, const QRect& area);
// Where two pictures of a window differ, the areas in `leftOut` aside; empty if nowhere.
std::string difference(const QImage& a, const QImage& b, const std::vector<QRect>& leftOut);

} // namespace tovaline::test

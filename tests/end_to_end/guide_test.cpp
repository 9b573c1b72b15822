// The guide window as a user reaches it from the query window of the built program.

#include "tests/end_to_end/program_fixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <thread>

namespace tovaline::test {
namespace {

using namespace std::chrono_literals;

// ---------------------------------------------------------------------------------------------
// The crop of the page, whichever way the user gets to it.

struct Road {
    const char* name;
    bool openBySpace;   // Tab to the ？ button and Space, instead of a click
    bool showBySpace;   // Space on the focused web panel toggle, instead of a click
    bool waitFirst;     // a few seconds with the instructions before turning to the page
    bool pictureFirst;  // the IMEI picture shown and hidden again before the page
    bool secondOpening; // the guide opened, its page and picture shown, and closed once before
};

void PrintTo(const Road& road, std::ostream* out) {
    *out << road.name;
}

class CropRoad : public ProgramTest, public ::testing::WithParamInterface<Road> {};

TEST_P(CropRoad, FrameShowsExactlyTheCropOfThePage) {
    const Road road = GetParam();
    start();
    const auto openGuide = [&] {
        if (road.openBySpace) {
            // Search box, search button, catalogue box, result box, then the ？ button.
            pressKeys("Tab Tab Tab Tab space");
        } else {
            clickQuery(query::guideButton);
        }
        ASSERT_TRUE(waitForGuideActive());
    };
    openGuide();
    if (road.secondOpening) {
        // What this opening leaves shown, the next one does not show: it starts afresh.
        clickGuide(guide::webToggle);
        clickGuide(guide::pictureToggle);
        pressKeys("Escape");
        ASSERT_TRUE(waitForQueryActive());
        openGuide();
    }
    if (road.waitFirst)
        std::this_thread::sleep_for(3s); // a person reading the instructions
    if (road.pictureFirst) {
        clickGuide(guide::pictureToggle);
        clickGuide(guide::pictureToggle);
    }
    if (road.showBySpace)
        pressKeys("space"); // the web panel toggle has the focus when the window opens
    else
        clickGuide(guide::webToggle);

    ASSERT_TRUE(waitUntil([&] { return web.requested("/report?painted"); }))
        << "the page was not painted";
    std::string why;
    EXPECT_TRUE(waitUntil([&] { return showsExactCrop(screen.grabClient(guideWindow()), &why); }))
        << why;
    // The IMEI picture lies above the page.
    clickGuide(guide::pictureToggle);
    const QRect picture = guide::imeiPicture.intersected(guide::webFrame);
    EXPECT_TRUE(waitUntil([&] {
        const QImage client = screen.grabClient(guideWindow());
        for (int y = picture.top(); y <= picture.bottom(); ++y)
            for (int x = picture.left(); x <= picture.right(); ++x)
                if (pageCoordinates(client.pixel(x, y)) == QPoint(x + 34, y + 213))
                    return false;
        return true;
    })) << "the page shows through the IMEI picture";
    // The page's scripts saw the view's full size from the start of loading.
    EXPECT_TRUE(web.requested("/report?loading&w=1200&h=5000"))
        << ::testing::PrintToString(web.requests());
    pressKeys("Escape");
    EXPECT_EQ(quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Guide, CropRoad,
    ::testing::Values(Road{"ClickThenClick", false, false, false, false, false},
                      Road{"SpaceThenSpace", true, true, false, false, false},
                      Road{"ClickWaitThenClick", false, false, true, false, false},
                      Road{"AfterThePictureToggledTwice", false, false, false, true, false},
                      Road{"OnTheSecondOpening", false, true, false, false, true}),
    [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------------------------------
// Closing hands the focus back to the button that opened the guide, and leaves the query window
// as it was.

enum class Opener { GuideButtonClick, GuideButtonSpace, ImeiQueryButtonClick };
enum class Closer { Escape, AltF4, CloseButton };

struct FocusCase {
    const char* name;
    Opener opener;
    Closer closer;
    bool emptied = false; // the search text deleted again: expanded with an empty box
};

void PrintTo(const FocusCase& focusCase, std::ostream* out) {
    *out << focusCase.name;
}

class FocusReturn : public ProgramTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FocusReturn, ToTheOpeningButtonWithTheQueryWindowUnchanged) {
    const FocusCase c = GetParam();
    start();
    // A found code leaves the window expanded with the clear button shown; a code found nowhere
    // shows the IMEI query button as well.
    screen.moveWindow(queryWindow(), {40, 40}); // out from under the guide window, which is centred
    const bool viaImeiButton = c.opener == Opener::ImeiQueryButtonClick;
    typeText(viaImeiButton ? "9999999" : "2013022");
    pressKeys("Return");
    ASSERT_TRUE(waitUntil([&] { return screen.frameArea(queryWindow()).height() == 215; }));
    if (c.emptied)
        pressKeys("BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");
    const QRect opener = viaImeiButton ? query::imeiQueryButtonRect : query::guideButtonRect;

    switch (c.opener) {
    case Opener::GuideButtonClick:
        clickQuery(query::guideButton);
        break;
    case Opener::GuideButtonSpace:
        pressKeys("shift+Tab space"); // back from the search box, the IMEI query button hidden
        break;
    case Opener::ImeiQueryButtonClick:
        clickQuery(query::imeiQueryButton);
        break;
    }
    ASSERT_TRUE(waitForGuideActive());
    // Now the pointer rests where it opened the guide; the query window as it is seen while the
    // guide is open is the one to find again, the opening button aside (it keeps its hover).
    QImage before = screen.grabClient(queryWindow());

    switch (c.closer) {
    case Closer::Escape:
        pressKeys("Escape");
        break;
    case Closer::AltF4:
        pressKeys("alt+F4"); // openbox's binding
        break;
    case Closer::CloseButton:
        requestClose(guideWindow());
        break;
    }
    ASSERT_TRUE(waitForQueryActive());
    EXPECT_EQ(screen.frameArea(queryWindow()).height(), 215);
    // The got-focus rule of the search box did not run: the clear button is still there, and
    // nothing else changed either. The search box is left out: its caret blinks.
    std::string changed;
    waitUntil(
        [&] {
            changed =
                difference(before, screen.grabClient(queryWindow()), {opener, query::searchBox});
            return changed.empty();
        },
        5s);
    EXPECT_EQ(changed, "") << "the query window changed after the guide closed";

    // The opening button has the focus: Space opens the guide again.
    pressKeys("space");
    EXPECT_TRUE(waitForGuideActive()) << "Space did not reach the opening button";
    pressKeys("Escape");
    EXPECT_EQ(quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Guide, FocusReturn,
    ::testing::Values(FocusCase{"ClickEscape", Opener::GuideButtonClick, Closer::Escape},
                      FocusCase{"SpaceAltF4", Opener::GuideButtonSpace, Closer::AltF4},
                      FocusCase{"ClickCloseButton", Opener::GuideButtonClick, Closer::CloseButton},
                      FocusCase{"ImeiButtonEscape", Opener::ImeiQueryButtonClick, Closer::Escape},
                      FocusCase{"ImeiButtonAltF4", Opener::ImeiQueryButtonClick, Closer::AltF4},
                      FocusCase{"EmptiedBoxClickEscape", Opener::GuideButtonClick, Closer::Escape,
                                true}),
    [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------------------------------
// What the window manager knows of the guide's window: it belongs to the query window (kept above
// it), has no taskbar entry of its own, and can be minimised but neither maximised nor resized.

TEST_F(ProgramTest, GuideWindowBelongsToTheQueryWindowAndStaysOffTheTaskbar) {
    start();
    clickQuery(query::guideButton);
    ASSERT_TRUE(waitForGuideActive());
    const unsigned long guide = guideWindow();
    const auto has = [&](unsigned long window, const char* property, const char* atom) {
        const std::vector<unsigned> atoms = screen.windowsProperty(window, property);
        return std::find(atoms.begin(), atoms.end(), screen.internAtom(atom)) != atoms.end();
    };
    EXPECT_EQ(screen.windowsProperty(guide, "WM_TRANSIENT_FOR"),
              std::vector<unsigned>{unsigned(queryWindow())});
    // The window manager writes these once it manages the window.
    EXPECT_TRUE(
        waitUntil([&] { return has(guide, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"); }));
    EXPECT_FALSE(has(queryWindow(), "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_TRUE(waitUntil(
        [&] { return !screen.windowsProperty(guide, "_NET_WM_ALLOWED_ACTIONS").empty(); }));
    EXPECT_TRUE(has(guide, "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_MINIMIZE"));
    EXPECT_TRUE(has(guide, "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_CLOSE"));
    for (const char* action :
         {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"})
        EXPECT_FALSE(has(guide, "_NET_WM_ALLOWED_ACTIONS", action)) << action;
    pressKeys("Escape");
    ASSERT_TRUE(waitForQueryActive());
    EXPECT_EQ(quit(), 0);
}

// Window managers that keep new windows from taking the focus give it to the guide when its
// startup id carries the time of the click that opened it: not before the query window's last
// user time (_NET_WM_USER_TIME, which Qt may keep on a window of its own), which the typing
// before the click would be.
TEST_F(ProgramTest, GuideWindowCarriesTheTimeOfTheClickThatOpenedIt) {
    start();
    typeText("9999999");
    pressKeys("Return");
    clickQuery(query::guideButton);
    ASSERT_TRUE(waitForGuideActive());
    unsigned long timeWindow = queryWindow();
    if (const auto window = screen.windowsProperty(timeWindow, "_NET_WM_USER_TIME_WINDOW");
        !window.empty())
        timeWindow = window.front();
    const std::vector<unsigned> userTime = screen.windowsProperty(timeWindow, "_NET_WM_USER_TIME");
    ASSERT_EQ(userTime.size(), 1u);

    const std::string startupId = screen.windowsText(guideWindow(), "_NET_STARTUP_ID");
    const std::size_t mark = startupId.rfind("_TIME");
    ASSERT_NE(mark, std::string::npos) << startupId;
    const std::string digits = startupId.substr(mark + 5);
    ASSERT_FALSE(digits.empty()) << startupId;
    ASSERT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << startupId;
    EXPECT_GE(std::stoul(digits), userTime.front()) << startupId;
    pressKeys("Escape");
    ASSERT_TRUE(waitForQueryActive());
    EXPECT_EQ(quit(), 0);
}

// ---------------------------------------------------------------------------------------------
// While the guide (or the empty-search message box) is open the query window takes no input but
// looks as it did: its red not-found text stays red.

TEST_F(ProgramTest, QueryWindowKeepsItsColoursWhileTheGuideIsOpen) {
    start();
    screen.moveWindow(queryWindow(), {40, 40}); // out from under the guide window, which is centred
    typeText("9999999");
    pressKeys("Return");
    ASSERT_TRUE(waitUntil([&] { return screen.frameArea(queryWindow()).height() == 215; }));
    movePointer({1000, 1000}); // nothing hovered
    const QImage before = screen.grabClient(queryWindow());
    ASSERT_GT(redPixels(before, query::resultBox), 300) << "the not-found text is red";

    clickQuery(query::imeiQueryButton);
    ASSERT_TRUE(waitForGuideActive());
    const QImage open = screen.grabClient(queryWindow());
    EXPECT_EQ(redPixels(open, query::resultBox), redPixels(before, query::resultBox));
    // The search box is left out: its caret blinks, and stops while the window waits.
    EXPECT_EQ(difference(before, open, {query::imeiQueryButtonRect, query::searchBox}), "")
        << "the query window looks different while the guide is open";

    // Clicks on the waiting window change nothing there.
    clickQuery(query::searchButton);
    EXPECT_TRUE(waitForGuideActive());
    EXPECT_EQ(difference(before, screen.grabClient(queryWindow()),
                         {query::imeiQueryButtonRect, query::searchBox}),
              "");
    pressKeys("Escape");
    EXPECT_EQ(quit(), 0);
}

// The empty-search message box is wide enough for its caption: with its text alone it was 141
// pixels wide, and the title bar showed "内…".
TEST_F(ProgramTest, EmptySearchMessageBoxShowsItsWholeCaption) {
    start();
    clickQuery(query::searchButton);
    unsigned long box = 0;
    ASSERT_TRUE(waitUntil([&] {
        box = screen.findWindow(program->pid(), "内容为空");
        return box && screen.activeWindow() == box;
    }));
    // The caption's four characters in the title font, the icon and three buttons beside them.
    EXPECT_GE(screen.frameArea(box).width(), 200);
    pressKeys("space"); // its one button has the focus
    EXPECT_TRUE(waitUntil([&] { return !screen.findWindow(program->pid(), "内容为空"); }));
    EXPECT_EQ(quit(), 0);
}

// ---------------------------------------------------------------------------------------------
// A page that cannot be loaded says so, and a retry shows the page as usual.

TEST_F(ProgramTest, OfflineNoticeThenRetryShowsThePage) {
    web.setOffline(true);
    start();
    clickQuery(query::guideButton);
    ASSERT_TRUE(waitForGuideActive());
    clickGuide(guide::webToggle);

    // Dark text in the middle of the white frame, where the page would be.
    const auto noticeShown = [&] {
        const QImage client = screen.grabClient(guideWindow());
        if (client.isNull())
            return false;
        int dark = 0, white = 0;
        for (int y = guide::webFrame.top(); y <= guide::webFrame.bottom(); ++y)
            for (int x = guide::webFrame.left(); x <= guide::webFrame.right(); ++x) {
                const QRgb pixel = client.pixel(x, y);
                dark += qGray(pixel) < 80;
                white += (pixel & 0xFFFFFF) == 0xFFFFFF;
            }
        const int area = guide::webFrame.width() * guide::webFrame.height();
        return dark > 200 && white > area * 8 / 10;
    };
    EXPECT_TRUE(waitUntil(noticeShown)) << "no notice in the web frame";
    EXPECT_FALSE(web.requested("/report?painted"));

    web.setOffline(false);
    clickGuide(guide::retryButton);
    ASSERT_TRUE(waitUntil([&] { return web.requested("/report?painted"); }));
    std::string why;
    EXPECT_TRUE(waitUntil([&] { return showsExactCrop(screen.grabClient(guideWindow()), &why); }))
        << why;
    pressKeys("Escape");
    EXPECT_EQ(quit(), 0);
}

// ---------------------------------------------------------------------------------------------
// Nothing of the program's is left in HOME or the temporary folder after a page that stores all
// it can and offers a download.

TEST_F(ProgramTest, LeavesNothingInHomeButChromiumsCertificateStore) {
    web.setPage("/service/imei", R"(<!doctype html><html><body>imei<script>
document.cookie = 'kept=1; max-age=99999';
localStorage.setItem('kept', 'x'.repeat(10000));
const open = indexedDB.open('kept', 1);
open.onupgradeneeded = () => open.result.createObjectStore('s');
open.onsuccess = async () => {
  const store = open.result.transaction('s', 'readwrite').objectStore('s');
  store.put('x'.repeat(100000), 'k');
  const cache = await caches.open('kept');
  await cache.put('/service/imei?cached', new Response('x'.repeat(100000)));
  const frame = document.createElement('iframe');
  frame.src = '/download.bin';
  document.body.appendChild(frame);
  fetch('/report?stored');
};
</script></body></html>)",
                "Set-Cookie: session=1; Max-Age=99999; Secure\r\n");
    web.setPage("/download.bin", std::string(200000, 'd'),
                "Content-Type: application/octet-stream\r\n"
                "Content-Disposition: attachment; filename=imei.bin\r\n");
    start();
    clickQuery(query::guideButton);
    ASSERT_TRUE(waitForGuideActive());
    clickGuide(guide::webToggle);
    ASSERT_TRUE(waitUntil([&] { return web.requested("/report?stored"); }))
        << ::testing::PrintToString(web.requests());
    EXPECT_TRUE(waitUntil([&] { return web.requested("/download.bin"); }));
    pressKeys("Escape");
    EXPECT_EQ(quit(), 0);

    // Chromium's shared certificate store is made by every Chromium-based program on its first
    // TLS connection; nothing else may be there.
    for (const std::string& entry : home.contents())
        EXPECT_TRUE(entry == ".pki" || entry.rfind(".pki/nssdb", 0) == 0) << entry;
    EXPECT_THAT(temporary.contents(), ::testing::IsEmpty());
}

} // namespace
} // namespace tovaline::test

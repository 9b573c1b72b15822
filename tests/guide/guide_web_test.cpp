// The embedded page: the fixed crop, the page kept while hidden, what the page may not do,
// and a renderer that dies.
#include "guide_test_support.h"
#include "loopback_server.h"
#include "ui/query/super_button.h"

#include <QSignalSpy>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

using namespace tovaline;
using namespace tovaline::testing;

namespace {

QByteArray pixel(int x, int y, const char* colour) {
    return QByteArray("<div style='position:absolute;left:") + QByteArray::number(x) +
           "px;top:" + QByteArray::number(y) + "px;width:1px;height:1px;background:" + colour +
           "'></div>";
}

// Grey page; the crop's corner pixels (37, 261) red and (745, 604) blue, their neighbours
// inside the crop green and yellow, and those just outside it magenta.
QByteArray cropPage() {
    return "<!doctype html><html><head><style>html,body{margin:0;background:#808080}</style>"
           "</head><body>" +
           pixel(37, 261, "#ff0000") + pixel(38, 261, "#00ff00") + pixel(37, 262, "#00ff00") +
           pixel(36, 261, "#ff00ff") + pixel(37, 260, "#ff00ff") + pixel(745, 604, "#0000ff") +
           pixel(744, 604, "#ffff00") + pixel(745, 603, "#ffff00") + pixel(746, 604, "#ff00ff") +
           pixel(745, 605, "#ff00ff") + "</body></html>";
}

class GuideWeb : public ::testing::Test {
  protected:
    LoopbackServer server;
};

void showCover(GuideWindow* window) {
    auto* toggle = control<SuperButton>(window, "小米搜索按钮2");
    QTest::mouseClick(toggle, Qt::LeftButton, {}, centreOf(toggle));
    ASSERT_TRUE(control(window, "顶部遮挡")->isVisible());
}

TEST_F(GuideWeb, FrameShowsExactlyTheCropOfThePage) {
    server.setPage(QStringLiteral("/service/imei"), cropPage());
    withGuideOpen(server.url(), [&](GuideWindow* window) {
        showCover(window);
        QWidget* frame = control(window, "外形框1");
        const QPoint topLeft = frame->mapTo(window, QPoint(0, 0));
        const QPoint bottomRight = frame->mapTo(window, QPoint(708, 343));
        ASSERT_EQ(topLeft, QPoint(3, 48));
        if (!window->rect().contains(bottomRight))
            ADD_FAILURE() << "the client area " << window->width() << "x" << window->height()
                          << " cuts off the frame's bottom-right corner";
        QImage shot;
        for (int tries = 0; tries < 150; ++tries) {
            shot = screenshot(window);
            if (shot.pixelColor(topLeft) == QColor(255, 0, 0))
                break;
            QTest::qWait(100);
        }
        auto at = [&](QPoint p, int dx, int dy) {
            return shot.pixelColor(p + QPoint(dx, dy)).name();
        };
        EXPECT_EQ(at(topLeft, 0, 0), "#ff0000");
        EXPECT_EQ(at(topLeft, 1, 0), "#00ff00");
        EXPECT_EQ(at(topLeft, 0, 1), "#00ff00");
        EXPECT_EQ(at(topLeft, 2, 2), "#808080");
        EXPECT_EQ(at(topLeft, -1, 0), "#ffffff") << "the cover panel, not the page";
        EXPECT_EQ(at(topLeft, 0, -1), "#ffffff");
        EXPECT_EQ(at(bottomRight, 0, 0), "#0000ff");
        EXPECT_EQ(at(bottomRight, -1, 0), "#ffff00");
        EXPECT_EQ(at(bottomRight, 0, -1), "#ffff00");
        EXPECT_EQ(at(bottomRight, -2, -2), "#808080");
        if (window->rect().contains(bottomRight + QPoint(1, 1))) {
            EXPECT_EQ(at(bottomRight, 1, 0), "#ffffff");
            EXPECT_EQ(at(bottomRight, 0, 1), "#ffffff");
        }
    });
}

// Hiding the cover panel keeps the page and whatever the user did in it.
TEST_F(GuideWeb, PageSurvivesHideAndShow) {
    server.setPage(QStringLiteral("/service/imei"), "<html><body><input id=q></body></html>");
    withGuideOpen(server.url(), [&](GuideWindow* window) {
        auto* view = control<QWebEngineView>(window, "超文本浏览框1");
        QSignalSpy loaded(view->page(), &QWebEnginePage::loadFinished);
        showCover(window);
        if (view->page()->isLoading() || view->url().isEmpty() || loaded.isEmpty())
            loaded.wait(15000);
        view->page()->runJavaScript(QStringLiteral("document.getElementById('q').value='2013022'"));
        QTest::qWait(200);
        auto* toggle = control<SuperButton>(window, "小米搜索按钮2");
        QTest::mouseClick(toggle, Qt::LeftButton, {}, centreOf(toggle)); // hide
        EXPECT_FALSE(control(window, "顶部遮挡")->isVisible());
        QTest::qWait(300);
        QTest::mouseClick(toggle, Qt::LeftButton, {}, centreOf(toggle)); // show again
        QString value;
        bool answered = false;
        view->page()->runJavaScript(QStringLiteral("document.getElementById('q').value"),
                                    [&](const QVariant& v) {
                                        value = v.toString();
                                        answered = true;
                                    });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000)) << "answered";
        EXPECT_EQ(value, QStringLiteral("2013022"));
        EXPECT_EQ(server.requests(QStringLiteral("/service/imei")), 1);
    });
}

// A page asking for a permission (here: to show notifications) gets a refusal, and one
// trying to open a window gets none.
TEST_F(GuideWeb, PageCannotReachBeyondItsCrop) {
    server.setPage(QStringLiteral("/service/imei"),
                   "<html><body><script>"
                   "var w = window.open('/other', '_blank');"
                   "document.title = 'window:' + (w ? 'opened' : 'none');"
                   "Notification.requestPermission().then("
                   "  function(answer) { document.title += ' notifications:' + answer; });"
                   "</script></body></html>");
    server.setPage(QStringLiteral("/other"), "<html>other</html>");
    server.setPage(QStringLiteral("/file"), "binary",
                   "Content-Disposition: attachment; filename=x.bin\r\n");
    withGuideOpen(server.url(), [&](GuideWindow* window) {
        auto* view = control<QWebEngineView>(window, "超文本浏览框1");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return view->title().contains(QStringLiteral("notifications:")); }, 15000));
        EXPECT_EQ(view->title(), QStringLiteral("window:none notifications:denied"));
        EXPECT_EQ(server.requests(QStringLiteral("/other")), 0);
        QSignalSpy downloads(view->page()->profile(), &QWebEngineProfile::downloadRequested);
        view->page()->runJavaScript(QStringLiteral("location.href = '/file'"));
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return server.requests(QStringLiteral("/file")) == 1; }, 10000));
        QTest::qWait(500);
        for (const QList<QVariant>& args : downloads) {
            auto* download = args.at(0).value<QWebEngineDownloadRequest*>();
            if (download)
                EXPECT_EQ(download->state(), QWebEngineDownloadRequest::DownloadCancelled);
        }
        EXPECT_EQ(shownTopLevelWindows(), 1) << "no other window was opened";
    });
}

// The renderer dying is not reported; the window keeps working and a new page still loads.
TEST_F(GuideWeb, RendererCrashLeavesTheWindowWorking) {
    server.setPage(QStringLiteral("/service/imei"), "<html><body>imei</body></html>");
    withGuideOpen(server.url(), [&](GuideWindow* window) {
        auto* view = control<QWebEngineView>(window, "超文本浏览框1");
        showCover(window);
        QSignalSpy died(view->page(), &QWebEnginePage::renderProcessTerminated);
        view->page()->load(QUrl(QStringLiteral("chrome://crash")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !died.isEmpty(); }, 20000)) << "!died.isEmpty()";
        QTest::qWait(300);
        EXPECT_EQ(shownTopLevelWindows(), 1) << "nothing but the guide window is shown";
        auto* pictureToggle = control<SuperButton>(window, "设备按钮3");
        QTest::mouseClick(pictureToggle, Qt::LeftButton, {}, centreOf(pictureToggle));
        EXPECT_TRUE(control(window, "串号图片框")->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !openGuideWindowWidget(); }))
            << "!openGuideWindowWidget()";
    });
}

} // namespace

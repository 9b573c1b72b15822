// The embedded page: the fixed crop, the page kept while hidden, what the page may not do,
// and a renderer that dies.
#include "guide_test_support.h"
#include "loopback_server.h"
#include "tests/support/quiet_period.h"
#include "ui/widgets/super_button.h"

#include <QCursor>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

using namespace tovaline;
using namespace tovaline::test;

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
        const bool drawn = QTest::qWaitFor(
            [&] {
                shot = screenshot(window);
                return shot.pixelColor(topLeft) == QColor(255, 0, 0);
            },
            15000);
        EXPECT_TRUE(drawn) << "the page's top-left pixel never reached the frame's corner";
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
        runScript(view->page(), QStringLiteral("document.getElementById('q').value='2013022'"));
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
        quietPeriod(500);
        for (const QList<QVariant>& args : downloads) {
            auto* download = args.at(0).value<QWebEngineDownloadRequest*>();
            if (download) {
                EXPECT_EQ(download->state(), QWebEngineDownloadRequest::DownloadCancelled);
            }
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
        quietPeriod(300);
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

// Typing into the page: the user clicks into the page's input box and types an IMEI, clicks into
// it again and types the rest. Every digit must arrive in the box, once. Clicks are real pointer
// clicks through the X server and the window manager; the keys are, once, real keys through the
// X server (as xdotool sends them), and once key events handed to the widget with the focus.
enum class Keys { RealKeyboard, FocusWidget };

void PrintTo(Keys keys, std::ostream* out) {
    *out << (keys == Keys::RealKeyboard ? "RealKeyboard" : "FocusWidget");
}

class GuideTyping : public ::testing::TestWithParam<Keys> {
  protected:
    LoopbackServer server;
};

// A white page whose input box has a black border and lies at page pixels x 100 to 301,
// y 300 to 325, inside the crop. The page records every key that reaches it.
QByteArray typingPage() {
    return "<!doctype html><html><head><style>html,body{margin:0;background:#fff}</style>"
           "</head><body>"
           "<input id=imei style='position:absolute;left:100px;top:300px;width:200px;"
           "height:24px;margin:0;border:1px solid #000;padding:0;outline:none;"
           "background:#fff;font:16px monospace'>"
           "<script>var keys = '';"
           "document.addEventListener('keydown', function(e) { keys += e.key; });</script>"
           "</body></html>";
}

bool xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    // The application keeps handling its events while xdotool runs.
    const bool finished =
        QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 10000);
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool realClick(QPoint global) {
    if (!xdotool({QStringLiteral("mousemove"), QString::number(global.x()),
                  QString::number(global.y())}))
        return false;
    if (!QTest::qWaitFor([&] { return QCursor::pos() == global; }, 5000))
        return false;
    return xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

void typeText(Keys keys, const QString& text) {
    if (keys == Keys::RealKeyboard) {
        EXPECT_TRUE(xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text}));
    } else {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
}

std::string focusDescription() {
    QWindow* window = QGuiApplication::focusWindow();
    QWidget* widget = QApplication::focusWidget();
    return "focus window " + (window ? window->objectName().toStdString() : "none") +
           ", focus widget " +
           (widget ? widget->objectName().toStdString() + " (" + widget->metaObject()->className() +
                         ")"
                   : "none");
}

TEST_P(GuideTyping, ClickIntoThePageInputAndType) {
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool";
    server.setPage(QStringLiteral("/service/imei"), typingPage());
    withGuideOpen(server.url(), [&](GuideWindow* window) {
        auto* view = control<QWebEngineView>(window, "超文本浏览框1");
        showCover(window);
        // The user clicks what is drawn: wait for the box's top border, page pixel (150, 300),
        // at the web frame's point (150 - 37, 300 - 261).
        QWidget* frame = control(window, "外形框1");
        const QPoint border(150 - 37, 300 - 261);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return screenshot(frame).pixelColor(border) == QColor(Qt::black); }, 15000))
            << "the input box is drawn in the crop";
        const QPoint inBox = frame->mapToGlobal(QPoint(150 - 37, 312 - 261));
        auto value = [&] {
            return runScript(view->page(), QStringLiteral("document.getElementById('imei').value"));
        };

        ASSERT_TRUE(realClick(inBox));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return runScript(view->page(), QStringLiteral("document.activeElement.id")) ==
                       QLatin1String("imei");
            },
            5000))
            << "the click put the page's focus in the input box";
        typeText(GetParam(), QStringLiteral("8653"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return value() == QLatin1String("8653"); }, 5000))
            << "first half: " << value().toStdString() << "; " << focusDescription();
        // A second click into the page keeps the keyboard there.
        ASSERT_TRUE(realClick(inBox + QPoint(40, 0)));
        QTest::qWait(200);
        typeText(GetParam(), QStringLiteral("1602"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return value() == QLatin1String("86531602"); }, 5000))
            << "after the second click: " << value().toStdString() << "; " << focusDescription();
        EXPECT_EQ(runScript(view->page(), QStringLiteral("keys")), QStringLiteral("86531602"))
            << "the keys the page saw";
        EXPECT_TRUE(control(window, "顶部遮挡")->isVisible());

        // A click on the picture toggle takes the keyboard back from the page: a digit typed
        // now does not reach it, and Esc closes the window.
        auto* pictureToggle = control<SuperButton>(window, "设备按钮3");
        ASSERT_TRUE(realClick(pictureToggle->mapToGlobal(centreOf(pictureToggle))));
        EXPECT_TRUE(QTest::qWaitFor([&] { return control(window, "串号图片框")->isVisible(); }))
            << "the picture is shown";
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return QApplication::focusWidget() == pictureToggle; }, 5000))
            << focusDescription();
        typeText(GetParam(), QStringLiteral("9"));
        quietPeriod(200);
        EXPECT_EQ(value(), QStringLiteral("86531602"));
        QPointer<GuideWindow> guard = window;
        if (GetParam() == Keys::RealKeyboard)
            EXPECT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !guard; }, 5000)) << "closed by Esc";
    });
}

INSTANTIATE_TEST_SUITE_P(Keyboard, GuideTyping,
                         ::testing::Values(Keys::RealKeyboard, Keys::FocusWidget),
                         [](const ::testing::TestParamInfo<Keys>& test) {
                             return test.param == Keys::RealKeyboard ? std::string("RealKeyboard")
                                                                     : std::string("FocusWidget");
                         });

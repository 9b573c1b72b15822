// Writes screenshots of the guide window's four states (cover panel, IMEI picture) to the
// folder given, with a stand-in lookup page served on 127.0.0.1 in place of the maker's.
// Run on a display: scripts/with-display.sh build/<dir>/bin/guide_screenshots docs/screenshots
#include "loopback_server.h"
#include "ui/guide/guide_window.h"
#include "ui/guide/web_view_factory.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/super_button.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWebEngineView>

#include <cstdio>

namespace {

// Laid out so that its form falls inside the part of the page the window shows.
const char* standInPage = R"(<!doctype html><html><head><meta charset="utf-8"><style>
html,body{margin:0;background:#f5f5f5;font-family:sans-serif}
#box{position:absolute;left:37px;top:261px;width:708px;height:343px;background:#fff;
     box-sizing:border-box;padding:28px 40px;color:#333}
h2{margin:0 0 18px;font-size:22px;font-weight:normal}
input{width:420px;height:34px;font-size:15px;border:1px solid #ccc;padding:0 8px}
button{height:38px;width:110px;margin-left:10px;background:#ff6700;color:#fff;border:0;font-size:15px}
p{color:#757575;font-size:13px;line-height:22px}
</style></head><body><div id="box">
<h2>手机 IMEI / 序列号查询</h2>
<input placeholder="请输入 IMEI 或 SN 号"><button>查询</button>
<p>在拨号界面输入 *#06# 可查看本机 IMEI。<br>（本地测试页：截图时代替厂商的查询页面）</p>
</div></body></html>)";

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tovaline::installFontSubstitutions();
    // Without an argument the pictures go to the current directory.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    LoopbackServer server;
    server.setPage(QStringLiteral("/service/imei"), standInPage);

    int status = 1;
    // A QPointer clears itself once the window is deleted, which lets the wait after close tell
    // when the window is gone.
    QPointer<tovaline::GuideWindow> window = new tovaline::GuideWindow(
        server.url(), tovaline::GuidePictures::builtIn(), &tovaline::createGuideWebView);
    window->show();
    window->raise();
    window->activateWindow();
    // The lambda is called at once, so any failure can simply return and still fall through to
    // closing the window with status left at 1.
    [&] {
        if (!QTest::qWaitForWindowActive(window))
            qWarning("guide_screenshots: the guide window did not become active");
        auto* webToggle =
            window->findChild<tovaline::SuperButton*>(QStringLiteral("小米搜索按钮2"));
        auto* pictureToggle =
            window->findChild<tovaline::SuperButton*>(QStringLiteral("设备按钮3"));
        // The web view is built just after the window's first frame.
        if (!QTest::qWaitFor([&] { return window->webView() != nullptr; }, 10000))
            return;
        auto* view = qobject_cast<QWebEngineView*>(window->webView());
        // If the cast gave no view, this waits the full 15 seconds and only warns; the shots are
        // still taken.
        if (!QTest::qWaitFor([&] { return view && !view->page()->isLoading(); }, 15000))
            qWarning("guide_screenshots: the page did not finish loading");
        QTest::qWait(1000);
        struct State {
            const char* name;
            bool cover, picture;
        };
        // Each field is the wanted visibility of the cover panel and the IMEI picture. A toggle is
        // clicked only when its panel differs, so going from instructions-imei (false, true) to
        // web (true, false) clicks both buttons.
        const State states[] = {{"instructions", false, false},
                                {"instructions-imei", false, true},
                                {"web", true, false},
                                {"web-imei", true, true}};
        for (const State& state : states) {
            if (window->findChild<QWidget*>(QStringLiteral("顶部遮挡"))->isVisible() != state.cover)
                QTest::mouseClick(webToggle, Qt::LeftButton, {}, webToggle->rect().center());
            if (window->findChild<QWidget*>(QStringLiteral("串号图片框"))->isVisible() !=
                state.picture)
                QTest::mouseClick(pictureToggle, Qt::LeftButton, {},
                                  pictureToggle->rect().center());
            // The pointer is parked away from the toggles so no hover highlight lands in the shot.
            QTest::mouseMove(window, QPoint(300, 300)); // no hover on the buttons
            QTest::qWait(700);
            // The frame geometry includes the window manager's decorations, and grabbing from the
            // screen captures whatever is drawn there, title bar included.
            const QRect frame = window->frameGeometry();
            const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(
                0, frame.x(), frame.y(), frame.width(), frame.height());
            // For example, the last state is written as guide-web-imei.png in the output folder.
            const QString file =
                out.filePath(QStringLiteral("guide-%1.png").arg(QLatin1String(state.name)));
            // A failed save ends the run here, skipping the remaining states with status 1.
            if (!shot.save(file))
                return;
            std::printf("%s\n", qPrintable(file));
        }
        status = 0;
    }();
    if (window)
        window->close();
    // This uses the default wait time and only warns if the window has not been deleted by then.
    if (!QTest::qWaitFor([&] { return !window; }))
        qWarning("guide_screenshots: the guide window did not close");
    return status;
}

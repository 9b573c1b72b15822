/*
 * Tests the helpers that size and place a top-level window by its outer rectangle, the window
 * manager's frame included. One test checks the nominal 3-pixel borders and 22-pixel title without
 * a display. The fixture tests need X with a window manager, and each shows a fixed-size window
 * with a title bar. expectOuter then polls until both the X server's view and Qt's frameGeometry
 * match the expected rectangle. The X view comes from xwininfo and xprop.
 */
#include "ui/widgets/outer_geometry.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace tovaline;

namespace {

// The outer rectangle of a window as the X server and the window manager see it: the client
// window's absolute place (xwininfo) grown by the frame the window manager says it drew
// (_NET_FRAME_EXTENTS: left, right, top, bottom).
std::optional<QRect> outerRectFromX(const QWidget* window) {
    // winId forces a native X window to exist, so the tools have an id to query.
    const QString id = QString::number(window->winId());
    QProcess info;
    info.start("xwininfo", {"-id", id});
    QProcess extents;
    extents.start("xprop", {"-id", id, "_NET_FRAME_EXTENTS"});
    // The two tools run at once and are read only after both finish within 5 seconds. A timeout or
    // a failing xwininfo gives nullopt, and the polling caller tries again.
    if (!info.waitForFinished(5000) || !extents.waitForFinished(5000) || info.exitCode() != 0)
        return std::nullopt;
    const QString text = QString::fromLocal8Bit(info.readAllStandardOutput());
    // A missing label yields 0, because an unmatched capture is empty and converts to 0.
    const auto number = [&](const char* label) {
        const QRegularExpression re(QString::fromLatin1(label) + R"(:\s*(-?\d+))");
        return re.match(text).captured(1).toInt();
    };
    const QRect client(number("Absolute upper-left X"), number("Absolute upper-left Y"),
                       number("Width"), number("Height"));
    // xprop prints the extents after an equals sign; when the property is unset there is no such
    // list, and nullopt makes the caller poll again.
    const QRegularExpression re(R"(=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+))");
    const auto m = re.match(QString::fromLocal8Bit(extents.readAllStandardOutput()));
    if (!m.hasMatch())
        return std::nullopt;
    // Captures are left, right, top, bottom, so top is capture 3 and right capture 2. Example: a
    // 202x189 client at (859,455) with extents 3,3,22,3 gives 208x214 at (856,433).
    return client.adjusted(-m.captured(1).toInt(), -m.captured(3).toInt(), m.captured(2).toInt(),
                           m.captured(4).toInt());
}

bool underAWindowManager() {
    // The xprop exit status is taken as whether the root window names a supporting window manager.
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           QProcess::execute("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}) == 0;
}

class OuterGeometry : public testing::Test {
  protected:
    void SetUp() override {
        if (!underAWindowManager())
            GTEST_SKIP() << "needs X with a window manager (scripts/with-display.sh)";
        window_ = std::make_unique<QWidget>();
        window_->setWindowTitle("Tovaline4.0");
        // A title bar, system menu and close button make the window manager draw a frame; the
        // fixed-size hint asks for no resizing.
        window_->setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint |
                                Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                Qt::WindowCloseButtonHint);
    }
    void TearDown() override { window_.reset(); }

    // Waits until the X server shows the window at `expected`. Scaled (QT_SCALE_FACTOR), the
    // window manager's frame stays in device pixels and may be odd: the outer rectangle is then
    // right to a logical pixel.
    void expectOuter(const QRect& expected) {
        // With scaling, X reports device pixels, so only Qt's frameGeometry is compared, with one
        // pixel of slack on each value.
        const qreal ratio = window_->devicePixelRatioF();
        if (ratio != 1.0) {
            const auto near = [&] {
                const QRect seen = window_->frameGeometry();
                return std::abs(seen.left() - expected.left()) <= 1 &&
                       std::abs(seen.top() - expected.top()) <= 1 &&
                       std::abs(seen.width() - expected.width()) <= 1 &&
                       std::abs(seen.height() - expected.height()) <= 1;
            };
            EXPECT_TRUE(QTest::qWaitFor(near))
                << "frame geometry " << window_->frameGeometry().x() << ","
                << window_->frameGeometry().y() << " " << window_->frameGeometry().width() << "x"
                << window_->frameGeometry().height();
            return;
        }
        std::optional<QRect> seen;
        // The checks below say what differs if the wait runs out.
        [[maybe_unused]] const bool settled = QTest::qWaitFor([&] {
            seen = outerRectFromX(window_.get());
            return seen && *seen == expected && window_->frameGeometry() == expected;
        });
        // No value at all means xwininfo or the frame extents never gave a readout during the
        // wait.
        ASSERT_TRUE(seen.has_value());
        EXPECT_EQ(*seen, expected);
        EXPECT_EQ(window_->frameGeometry(), expected);
    }

    std::unique_ptr<QWidget> window_;
};

TEST(OuterGeometryNominal, UnframedWindowUsesThreePixelBordersAndA22PixelTitle) {
    QWidget window;
    // Before the window is framed, the nominal margins are used: 208x214 outside leaves 208-3-3 =
    // 202 by 214-22-3 = 189 inside.
    EXPECT_EQ(frameMarginsOf(&window), QMargins(3, 22, 3, 3));
    setOuterSize(&window, {208, 214});
    EXPECT_EQ(window.size(), QSize(202, 189));
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "the user cannot resize it";
}

TEST_F(OuterGeometry, CentredOnTheScreenWithTheExactOuterSizeOnceFramed) {
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    setOuterSize(window_.get(), {208, 214});
    centreOnPrimaryScreen(window_.get(), {208, 214});
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    // Integer centring: on 1920x1080, (1920-208)/2 = 856 and (1080-214)/2 = 433.
    const QPoint corner((screen.width() - 208) / 2, (screen.height() - 214) / 2);
    if (screen == QSize(1920, 1080)) {
        EXPECT_EQ(corner, QPoint(856, 433));
    }
    expectOuter(QRect(corner, QSize(208, 214)));
    // The client is what the drawn frame leaves.
    const QMargins frame = frameMarginsOf(window_.get());
    EXPECT_EQ(window_->size(),
              QSize(208 - frame.left() - frame.right(), 214 - frame.top() - frame.bottom()));
}

TEST_F(OuterGeometry, HeightChangesKeepTheOuterTopLeftCorner) {
    setOuterSize(window_.get(), {208, 214});
    centreOnPrimaryScreen(window_.get(), {208, 214});
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const QPoint corner((screen.width() - 208) / 2, (screen.height() - 214) / 2);
    expectOuter(QRect(corner, QSize(208, 214)));
    // The heights shrink, grow past the start, shrink and return, and each time the top-left
    // corner must stay put.
    for (int height : {63, 215, 63, 214}) {
        setOuterHeight(window_.get(), height);
        expectOuter(QRect(corner, QSize(208, height)));
    }
}

TEST_F(OuterGeometry, CollapsedBeforeTheWindowManagerFramedIt) {
    // The start-up order: sized, centred, shown, and at once collapsed by the focus rule.
    setOuterSize(window_.get(), {208, 214});
    centreOnPrimaryScreen(window_.get(), {208, 214});
    window_->show();
    // The height is changed before the window is exposed, while the window manager may not have
    // framed it yet.
    setOuterHeight(window_.get(), 63);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const QPoint corner((screen.width() - 208) / 2, (screen.height() - 214) / 2);
    expectOuter(QRect(corner, QSize(208, 63)));
}

TEST_F(OuterGeometry, KeepsTheCornerTheUserMovedTheWindowTo) {
    setOuterSize(window_.get(), {208, 214});
    centreOnPrimaryScreen(window_.get(), {208, 214});
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    expectOuter(
        QRect(QPoint((screen.width() - 208) / 2, (screen.height() - 214) / 2), QSize(208, 214)));
    // After a move, setOuterHeight must keep the new corner rather than centre the window again.
    window_->move(100, 120); // as a drag by the title bar would
    expectOuter(QRect(100, 120, 208, 214));
    setOuterHeight(window_.get(), 63);
    expectOuter(QRect(100, 120, 208, 63));
}

} // namespace

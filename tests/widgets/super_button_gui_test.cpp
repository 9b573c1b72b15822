/*
 * Runs SuperButton and SearchBox against a real X server. Before each test the fixture creates a
 * 240 by 120 top-level window and parks the system pointer at (10, 10). Each test then adds its
 * widgets as children of that window and calls showWindow. The tests move the real cursor and wait
 * for hover, tooltip or clipboard changes with QTest::qWaitFor instead of sending synthetic
 * events. Every test is skipped under any platform plugin other than xcb. Screenshots are saved
 * when TOVALINE_SCREENSHOT_DIR names a directory.
 */
#include "assets/pictures.h"
#include "tests/support/pixels.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/search_box.h"
#include "ui/widgets/super_button.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QEnterEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <memory>

using tovaline::SuperButton;
using namespace tovaline::test;

namespace {

// These are compared exactly against pixels read from the drawn buttons, so they must match
// searchLook's background slots.
const QColor lightGrey(0xEC, 0xEC, 0xEC);
const QColor silver(0xC0, 0xC0, 0xC0);

// Light grey at rest and silver in the other two background slots, with white in the pictures left
// out. While pressed the content is moved one pixel right and one down.
SuperButton::Look searchLook() {
    SuperButton::Look look;
    look.toolTip = QStringLiteral("搜索");
    look.background = {lightGrey, silver, silver};
    look.normalPicture = tovaline::pictures::magnifierLight();
    look.hoverPicture = tovaline::pictures::magnifierDark();
    look.whiteIsTransparent = true;
    look.pressShift = {1, 1};
    return look;
}

// Compares the Qt platform plugin name with xcb, the X11 plugin.
bool onX() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

class SuperButtonOnScreen : public testing::Test {
  protected:
    // The skip comes before anything is created, so TearDown then resets an empty pointer. The
    // cursor is parked at (10, 10), outside a window placed at (300, 300), so no button starts out
    // hovered.
    void SetUp() override {
        if (!onX())
            GTEST_SKIP() << "needs an X server (scripts/with-display.sh)";
        window_ = std::make_unique<QWidget>();
        window_->setGeometry(300, 300, 240, 120);
        QCursor::setPos(10, 10);
    }
    void TearDown() override { window_.reset(); }

    // Call this after the test has added its children. The ASSERT only returns from this helper,
    // so a failure is reported but the test body goes on.
    void showWindow() {
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }

    // Owns the window and, through Qt parenting, every widget the tests create with it as parent,
    // so resetting it in TearDown deletes them all.
    std::unique_ptr<QWidget> window_;
};

// The pointer goes to the button's centre, (20, 15) of its 40 by 30, then 200 pixels further on
// both axes, which is well off the window. After each move the test waits for isHovered to change
// before reading the top-left pixel.
TEST_F(SuperButtonOnScreen, RealPointerHoversAndLeaves) {
    auto* button = new SuperButton(searchLook(), window_.get());
    button->setGeometry(157, 4, 40, 30);
    auto* focusTaker = new QWidget(window_.get()); // the focused look would be silver too
    focusTaker->setFocusPolicy(Qt::StrongFocus);
    showWindow();
    focusTaker->setFocus();
    const QPoint centre = button->mapToGlobal(QPoint(20, 15));
    QCursor::setPos(centre);
    // Hover here depends on the X server delivering an enter event for the real pointer move, not
    // on a synthetic event.
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isHovered(); }));
    EXPECT_EQ(at(drawn(button), 0, 0), silver);
    QCursor::setPos(centre + QPoint(200, 200));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !button->isHovered(); }));
    EXPECT_EQ(at(drawn(button), 0, 0), lightGrey);
}

// The tooltip must show exactly what wrappedToolTip makes of the long text. Its window must be at
// most 420 pixels wide and more than two font lines tall.
TEST_F(SuperButtonOnScreen, LongTooltipIsShownWrappedAt400Pixels) {
    SuperButton::Look look = searchLook();
    look.toolTip =
        QStringLiteral("小米设备型号查看方法：扣掉电池看一下装电池的地方，里面有个黑色仓帖纸和"
                       "蓝色入网标签，上面写着201开头的7位数字。若是一体机，请查看后盖或者"
                       "包装盒上的201开头的7个数字。");
    auto* button = new SuperButton(look, window_.get());
    button->setGeometry(10, 10, 40, 30);
    showWindow();
    QCursor::setPos(button->mapToGlobal(QPoint(20, 15)));
    // The tooltip appears only after the platform's hover delay, hence the 8 second limit.
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 8000));
    EXPECT_EQ(QToolTip::text(), SuperButton::wrappedToolTip(look.toolTip));
    QWidget* tip = nullptr;
    // The tooltip label is found among the top-level widgets by class name; if several were
    // visible, the last one found is used.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            tip = w;
    ASSERT_NE(tip, nullptr);
    EXPECT_LE(tip->width(), 400 + 20) << "the text is at most 400 wide, plus the label's margins";
    EXPECT_GT(tip->height(), 2 * tip->fontMetrics().height()) << "shown on several lines";
    if (const QString dir = qEnvironmentVariable("TOVALINE_SCREENSHOT_DIR"); !dir.isEmpty())
        tip->grab().save(QDir(dir).filePath("tooltip.png"));
    // Hidden so that no tooltip is still showing when a later test starts.
    QToolTip::hideText();
}

// All the looks of both windows in their states, side by side; saved for a look when
// TOVALINE_SCREENSHOT_DIR is set. Checks that each state's background is drawn.
TEST_F(SuperButtonOnScreen, GalleryOfStates) {
    // face is the palette's button colour, so the last two rows are drawn on the platform's own
    // button face.
    const QColor red(0xFF, 0, 0), blue(0x00, 0x88, 0xFF), green(0, 0x80, 0);
    const QColor face = QApplication::palette().color(QPalette::Button);
    // Pairs a look with the size its button gets in the gallery.
    struct Kind {
        SuperButton::Look look;
        QSize size;
    };
    SuperButton::Look guide;
    guide.caption = QStringLiteral("？");
    guide.toolTip = QStringLiteral("设备型号示意图");
    guide.font = tovaline::pixelFont(QStringLiteral("微软雅黑"), 14, true);
    guide.text = {red, red, red};
    guide.background = {lightGrey, silver, lightGrey};
    guide.pressShift = {0, 2};
    SuperButton::Look clear = guide;
    clear.caption = QStringLiteral("X");
    clear.toolTip = QStringLiteral("清空");
    clear.font = tovaline::pixelFont(QStringLiteral("@黑体"), 14, true);
    SuperButton::Look qq;
    qq.caption = QStringLiteral("10001000");
    qq.font = tovaline::pixelFont(QString(), 12, true, true);
    qq.text = {blue, green, green};
    qq.background = {Qt::white, Qt::white, Qt::white};
    qq.pressShift = {0, 2};
    SuperButton::Look imei = qq;
    imei.caption = QStringLiteral("通过串号查询");
    imei.font = tovaline::pixelFont(QString(), 12, true);
    imei.background = {face, face, face};
    SuperButton::Look web = searchLook();
    web.caption = QStringLiteral("通过串号查询");
    web.text = {blue, red, blue};
    web.background = {face, face, face};
    // Six rows in this order; the checks at the end rely on the search look being row 2 and the
    // guide look row 0.
    const Kind kinds[] = {{guide, {25, 30}}, {clear, {28, 28}}, {searchLook(), {40, 30}},
                          {qq, {75, 22}},    {imei, {91, 24}},  {web, {112, 30}}};

    // Four state columns 120 pixels apart and six rows 40 apart, on white so the button edges
    // stand out.
    window_->setGeometry(200, 200, 5 * 120, 6 * 40 + 10);
    window_->setAutoFillBackground(true);
    QPalette white = window_->palette();
    white.setColor(QPalette::Window, Qt::white);
    window_->setPalette(white);
    QList<SuperButton*> focused;
    int row = 0;
    for (const Kind& kind : kinds) {
        // Each state gets its own button. State 1 gets a synthetic enter event and state 2 is held
        // with setDown. State 3 is only collected here, because just one widget can hold the
        // focus.
        for (int state = 0; state < 4; ++state) { // normal, hovered, pressed, focused
            auto* button = new SuperButton(kind.look, window_.get());
            button->setGeometry(10 + state * 120, 8 + row * 40, kind.size.width(),
                                kind.size.height());
            if (state == 1) {
                // Sent straight to the button, so hover comes from this event alone, not from the
                // real pointer.
                QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
                QApplication::sendEvent(button, &enter);
            }
            if (state == 2)
                button->setDown(true);
            if (state == 3)
                focused << button;
        }
        ++row;
    }
    showWindow();
    // One focused button at a time: grab each focused one while it has the focus. The shot
    // keeps the device pixel ratio, so this also serves for a look at QT_SCALE_FACTOR=2.
    QImage shot = window_->grab().toImage();
    {
        // The painter is scoped so that it ends before the image is saved or read.
        QPainter painter(&shot);
        for (SuperButton* button : focused) {
            // Each button takes the focus from the one before, so its own grab shows it focused.
            button->setFocus(Qt::TabFocusReason);
            painter.drawImage(button->geometry().topLeft(), button->grab().toImage());
        }
    }
    if (const QString dir = qEnvironmentVariable("TOVALINE_SCREENSHOT_DIR"); !dir.isEmpty())
        shot.save(QDir(dir).filePath("super-buttons.png"));
    // Logical positions are scaled to image pixels; at ratio 2, logical (10, 88) reads pixel (20,
    // 176).
    const qreal ratio = shot.devicePixelRatio();
    const auto pixel = [&](int x, int y) {
        return QColor(shot.pixel(qRound(x * ratio), qRound(y * ratio)));
    };
    // Search button row (2): normal light grey, hovered and pressed and focused silver.
    EXPECT_EQ(pixel(10, 8 + 2 * 40), lightGrey);
    EXPECT_EQ(pixel(130, 8 + 2 * 40), silver);
    EXPECT_EQ(pixel(250, 8 + 2 * 40), silver);
    EXPECT_EQ(pixel(370, 8 + 2 * 40), silver);
    // Guide button row (0): focused stays light grey.
    EXPECT_EQ(pixel(370, 8), lightGrey);
}

// X11's middle-button paste of the primary selection goes through the same limit.
TEST_F(SuperButtonOnScreen, SearchBoxMiddleButtonPasteIsCut) {
    if (!QGuiApplication::clipboard()->supportsSelection())
        GTEST_SKIP() << "no primary selection";
    // The box starts as "1" and gets the 9-character selection pasted at its end. The expected
    // text is the first 7 characters, "1201302", so the Chinese letters and the last digit are cut
    // off.
    auto* box = new tovaline::SearchBox(7, window_.get());
    box->setGeometry(33, 4, 120, 30);
    showWindow();
    box->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("2013022小米"), QClipboard::Selection);
    // The selection is set through the X server, so the test waits until it reads back before
    // pasting.
    ASSERT_TRUE(QTest::qWaitFor([] {
        return QGuiApplication::clipboard()->text(QClipboard::Selection) ==
               QStringLiteral("2013022小米");
    }));
    box->setText("1");
    box->end(false);
    // The click at x 100 falls past the one-character text.
    QTest::mouseClick(box, Qt::MiddleButton, {}, QPoint(100, 15));
    EXPECT_EQ(box->text(), QStringLiteral("12013022").left(7));
}

} // namespace

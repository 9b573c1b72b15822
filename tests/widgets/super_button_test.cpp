/*
 * Checks SuperButton's drawing, mouse and keyboard clicks, tooltip wrapping and accessibility,
 * using synthetic events in an ordinary window. Each test calls make, which builds a fresh 200 by
 * 100 window holding the button and a small focusable widget that takes the focus, so the button
 * starts unfocused. make replaces any earlier window and so deletes its buttons. Hover and leave
 * are faked by sending enter and leave events, and presses go through QTest. Pictures are solid
 * squares, so where a picture is drawn and when it is swapped show up as exact pixel positions and
 * counts.
 */
#include "tests/support/pixels.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/super_button.h"

#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <memory>

using tovaline::SuperButton;
using namespace tovaline::test;

namespace {

// Compared exactly against drawn pixels. Teal and slate are used only as picture colours, so
// counting them measures the picture alone.
const QColor lightGrey(0xEC, 0xEC, 0xEC);
const QColor silver(0xC0, 0xC0, 0xC0);
const QColor red(0xFF, 0, 0);
const QColor blue(0x00, 0x88, 0xFF); // 0xFF8800 as BBGGRR
const QColor green(0, 0x80, 0);
const QColor teal(87, 171, 193);
const QColor slate(85, 96, 128);

// Opaque single-colour image; a 10 by 10 one drawn unclipped gives exactly 100 pixels of that
// colour.
QImage solid(QSize size, const QColor& colour) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Same background and press shift as the on-screen search look, with teal and slate squares as the
// two pictures.
SuperButton::Look searchLook() {
    SuperButton::Look look;
    look.toolTip = QStringLiteral("搜索");
    look.background = {lightGrey, silver, silver};
    look.normalPicture = solid({10, 10}, teal);
    look.hoverPicture = solid({10, 10}, slate);
    look.whiteIsTransparent = true;
    look.pressShift = {1, 1};
    return look;
}

// The focused background stays light grey, so focus alone changes nothing behind the caption; the
// caption drops 2 pixels while pressed.
SuperButton::Look guideLook() {
    SuperButton::Look look;
    look.caption = QStringLiteral("X");
    look.toolTip = QStringLiteral("清空");
    look.font = tovaline::pixelFont(QStringLiteral("@黑体"), 14, true);
    look.text = {red, red, red};
    look.background = {lightGrey, silver, lightGrey};
    look.pressShift = {0, 2};
    return look;
}

// White in every state, so the caption's blue or green is the only ink. Other tests also use it as
// a base and add a picture.
SuperButton::Look linkLook() {
    SuperButton::Look look;
    look.caption = QStringLiteral("通过串号查询");
    look.toolTip = QStringLiteral("通过串号查询");
    look.font = tovaline::pixelFont(QString(), 12, true);
    look.text = {blue, green, green};
    look.background = {Qt::white, Qt::white, Qt::white};
    look.pressShift = {0, 2};
    return look;
}

// A button in a window of its own, with a second button to take the focus away.
class SuperButtonTest : public testing::Test {
  protected:
    // Replacing window_ deletes the previous window and its children, so buttons returned by
    // earlier calls in the same test no longer exist. Focus is handed to other_ only after the
    // window is active. EXPECT is used instead of ASSERT because this helper returns a value.
    SuperButton* make(const SuperButton::Look& look, QSize size) {
        window_ = std::make_unique<QWidget>();
        window_->resize(200, 100);
        other_ = new QWidget(window_.get());
        other_->setFocusPolicy(Qt::StrongFocus);
        // Placed at (150, 60), clear of the largest button used, 112 by 30 at (10, 10).
        other_->setGeometry(150, 60, 10, 10);
        auto* button = new SuperButton(look, window_.get());
        button->setGeometry(QRect(QPoint(10, 10), size));
        window_->show();
        window_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        other_->setFocus();
        return button;
    }

    // The same centre is given in the button's, the window's and global coordinates; for a 40 by
    // 30 button the local point is (20, 15).
    static void hover(SuperButton* button) {
        const QPointF centre = QRectF(button->rect()).center();
        QEnterEvent enter(centre, button->mapTo(button->window(), centre),
                          button->mapToGlobal(centre));
        QApplication::sendEvent(button, &enter);
    }

    static void leave(SuperButton* button) {
        QEvent leaveEvent(QEvent::Leave);
        QApplication::sendEvent(button, &leaveEvent);
    }

    void TearDown() override { window_.reset(); }

    std::unique_ptr<QWidget> window_;
    QWidget* other_ = nullptr;
};

// Focused means focus gained by Tab; FocusedHovered adds hover on top of that.
enum class State { Normal, Hovered, Pressed, Focused, FocusedHovered };

// look builds a fresh Look for each run; background is the colour expected at every sampled point.
struct BackgroundCase {
    const char* name;
    SuperButton::Look (*look)();
    State state;
    QColor background;
};

// Test names stay readable and stable (the default prints the bytes, a pointer included).
void PrintTo(const BackgroundCase& c, std::ostream* os) {
    *os << c.name;
}

class SuperButtonBackground : public SuperButtonTest,
                              public testing::WithParamInterface<BackgroundCase> {};

// Builds a 40 by 30 button, puts it in the case's state and samples corners, edge midpoints and
// points near the corners, all of which must be the state's background.
TEST_P(SuperButtonBackground, FillsTheWholeButtonWithTheStatesColour) {
    const BackgroundCase& c = GetParam();
    SuperButton* button = make(c.look(), {40, 30});
    switch (c.state) {
    case State::Normal:
        break;
    case State::Hovered:
        hover(button);
        break;
    case State::Pressed:
        QTest::mousePress(button, Qt::LeftButton, {}, {20, 15});
        break;
    case State::Focused:
        button->setFocus(Qt::TabFocusReason);
        break;
    case State::FocusedHovered:
        button->setFocus(Qt::TabFocusReason);
        hover(button);
        break;
    }
    const QImage image = drawn(button);
    // Corners and edges: no border line, no 3D edge, no focus rectangle in any state.
    for (QPoint p : {QPoint(0, 0), QPoint(39, 0), QPoint(0, 29), QPoint(39, 29), QPoint(20, 0),
                     QPoint(0, 15), QPoint(1, 1), QPoint(38, 28), QPoint(2, 2)})
        EXPECT_EQ(at(image, p.x(), p.y()), c.background) << "at " << p.x() << "," << p.y();
    // Released only after the image is taken, so the image shows the held-down state.
    if (c.state == State::Pressed)
        QTest::mouseRelease(button, Qt::LeftButton, {}, {20, 15});
}

// For the guide look, focus alone keeps light grey, but focus plus hover gives silver. The search
// look is silver in every state except normal.
INSTANTIATE_TEST_SUITE_P(
    States, SuperButtonBackground,
    testing::Values(BackgroundCase{"searchNormal", searchLook, State::Normal, lightGrey},
                    BackgroundCase{"searchHovered", searchLook, State::Hovered, silver},
                    BackgroundCase{"searchPressed", searchLook, State::Pressed, silver},
                    BackgroundCase{"searchFocused", searchLook, State::Focused, silver},
                    BackgroundCase{"guideNormal", guideLook, State::Normal, lightGrey},
                    BackgroundCase{"guideHovered", guideLook, State::Hovered, silver},
                    BackgroundCase{"guidePressed", guideLook, State::Pressed, silver},
                    BackgroundCase{"guideFocused", guideLook, State::Focused, lightGrey},
                    BackgroundCase{"guideFocusedHovered", guideLook, State::FocusedHovered,
                                   silver}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SuperButtonTest, PictureIsCentredSwappedOnHoverAndShiftedWhilePressed) {
    SuperButton* button = make(searchLook(), {40, 30});
    // 10 x 10 picture on 40 x 30: at (15, 10).
    QImage image = drawn(button);
    // The picture covers (15, 10) to (24, 19), since (40 - 10) / 2 = 15 and (30 - 10) / 2 = 10;
    // the pixels just outside it are background.
    EXPECT_EQ(at(image, 15, 10), teal);
    EXPECT_EQ(at(image, 24, 19), teal);
    EXPECT_EQ(at(image, 14, 10), lightGrey);
    EXPECT_EQ(at(image, 25, 20), lightGrey);

    hover(button);
    image = drawn(button);
    EXPECT_EQ(at(image, 15, 10), slate);
    // No teal is left, so the hover picture replaces the normal one instead of being drawn over
    // it.
    EXPECT_EQ(countColour(image, teal), 0);

    QTest::mousePress(button, Qt::LeftButton, {}, {20, 15});
    image = drawn(button);
    EXPECT_EQ(at(image, 15, 10), silver); // moved 1 right, 1 down
    EXPECT_EQ(at(image, 16, 11), slate);
    EXPECT_EQ(at(image, 25, 20), slate);
    // All 100 slate pixels are still there, so the shifted picture, now spanning (16, 11) to (25,
    // 20), is not clipped.
    EXPECT_EQ(countColour(image, slate), 100);

    // After release and leave, the picture is teal again, but the background stays silver.
    QTest::mouseRelease(button, Qt::LeftButton, {}, {20, 15});
    leave(button);
    image = drawn(button);
    EXPECT_EQ(at(image, 15, 10), teal);
    EXPECT_EQ(at(image, 14, 10), silver) << "the click left it focused";
}

// When one picture is missing, the other is drawn in its place. With neither picture, the button
// is all background: 40 × 30 light grey pixels.
TEST_F(SuperButtonTest, MissingPictureFallsBackToTheOther) {
    SuperButton::Look look = searchLook();
    look.normalPicture = QImage();
    SuperButton* button = make(look, {40, 30});
    EXPECT_EQ(countColour(drawn(button), slate), 100);

    look = searchLook();
    look.hoverPicture = QImage();
    // make replaces the window, so the button made above has already been deleted here.
    button = make(look, {40, 30});
    hover(button);
    EXPECT_EQ(countColour(drawn(button), teal), 100);

    look.normalPicture = QImage();
    button = make(look, {40, 30});
    EXPECT_EQ(countColour(drawn(button), lightGrey), 40 * 30);
}

TEST_F(SuperButtonTest, WhitePixelsOfTheComposedPictureLetTheBackgroundThrough) {
    // Left half transparent, right half opaque white, one row half-transparent black.
    QImage picture(10, 10, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 5; ++x)
            picture.setPixel(x, y, qRgba(0, 0, 0, 0));
    // Row 5 lands on button row 15 (10 + 5) and crosses both halves of the picture.
    for (int x = 0; x < 10; ++x)
        picture.setPixel(x, 5, qRgba(0, 0, 0, 128));

    SuperButton::Look look = searchLook();
    look.normalPicture = picture;
    look.hoverPicture = QImage();
    SuperButton* button = make(look, {40, 30});
    QImage image = drawn(button);
    EXPECT_EQ(at(image, 16, 10), lightGrey); // transparent: composed to white, left out
    EXPECT_EQ(at(image, 22, 10), lightGrey); // opaque white: left out
    const QColor grey = at(image, 16, 15);   // half black on white, not on the background
    // Half-alpha black over white gives about 127 in each channel; the tolerance of 2 covers
    // rounding.
    EXPECT_NEAR(grey.red(), 127, 2);
    EXPECT_EQ(grey.red(), grey.green());

    // With whiteIsTransparent off, the transparent pixels also come out white, which shows
    // transparency is composed onto white, not onto the background.
    look.whiteIsTransparent = false;
    button = make(look, {40, 30});
    image = drawn(button);
    EXPECT_EQ(at(image, 16, 10), QColor(Qt::white));
    EXPECT_EQ(at(image, 22, 10), QColor(Qt::white));
}

// The 10 by 10 picture starts at x 3, preceded by white at x 2. The caption is measured only in
// the space to its right.
TEST_F(SuperButtonTest, PictureStandsLeftOfACaptionCentredInTheRest) {
    SuperButton::Look look = linkLook();
    look.normalPicture = solid({10, 10}, teal);
    look.whiteIsTransparent = true;
    SuperButton* button = make(look, {112, 30});
    const QImage image = drawn(button);
    EXPECT_EQ(at(image, 3, 10), teal);
    EXPECT_EQ(at(image, 2, 10), QColor(Qt::white));

    // 13 is just past the picture's right edge (3 + 10), so the centring is judged in the rest of
    // the button only.
    QImage captionPart = image.copy(13, 0, 112 - 13, 30);
    const QRect ink = inkBox(captionPart, Qt::white);
    ASSERT_FALSE(ink.isEmpty());
    const int left = ink.left(), right = captionPart.width() - 1 - ink.right();
    // Left and right margins must match within 3 pixels, top and bottom within 4, which allows for
    // glyph side bearings.
    EXPECT_LE(std::abs(left - right), 3) << left << " vs " << right;
    const int top = ink.top(), bottom = 29 - ink.bottom();
    EXPECT_LE(std::abs(top - bottom), 4) << top << " vs " << bottom;
}

// Expects the caption to break at spaces into more than one font line, with the block starting
// inside the left edge and vertically centred within 4 pixels.
TEST_F(SuperButtonTest, CaptionWrapsAtWordsAndStaysCentredAsABlock) {
    SuperButton::Look look = linkLook();
    look.caption = QStringLiteral("wide wide wide");
    SuperButton* button = make(look, {60, 50});
    const QImage image = drawn(button);
    const QRect ink = inkBox(image, Qt::white);
    const int line = QFontMetrics(button->font()).height();
    EXPECT_GT(ink.height(), line) << "the caption should take more than one line";
    EXPECT_GE(ink.left(), 0);
    EXPECT_LE(std::abs(ink.top() - (49 - ink.bottom())), 4);
}

struct TextColourCase {
    const char* name;
    State state;
    QColor text;
    QColor background;
};

// Test names stay readable and stable (the default prints the bytes, a pointer included).
void PrintTo(const TextColourCase& c, std::ostream* os) {
    *os << c.name;
}

class SuperButtonText : public SuperButtonTest,
                        public testing::WithParamInterface<TextColourCase> {};

// Expects more than 5 pixels of exactly the state's text colour and none of the other text colour.
TEST_P(SuperButtonText, CaptionTakesTheStatesColourOnATransparentBackground) {
    const TextColourCase& c = GetParam();
    SuperButton* button = make(linkLook(), {91, 24});
    if (c.state == State::Hovered)
        hover(button);
    if (c.state == State::Focused)
        button->setFocus(Qt::TabFocusReason);
    const QImage image = drawn(button);
    EXPECT_GT(countColour(image, c.text), 5);
    for (const QColor& other : {blue, green})
        if (other != c.text) {
            EXPECT_EQ(countColour(image, other), 0);
        }
    // Everything that is neither ink nor a blend of it is the background: no text box.
    const QRect ink = inkBox(image, c.background);
    // The ink box must start after column 0 and end before 90, the last column of the 91-pixel
    // button, so no filled text box reaches the edges.
    EXPECT_GT(ink.left(), 0);
    EXPECT_LT(ink.right(), 90);
}

// Focused takes green, the look's third text slot, the same colour as hover.
INSTANTIATE_TEST_SUITE_P(
    States, SuperButtonText,
    testing::Values(TextColourCase{"normal", State::Normal, blue, Qt::white},
                    TextColourCase{"hovered", State::Hovered, green, Qt::white},
                    TextColourCase{"focused", State::Focused, green, Qt::white}),
    [](const auto& test) { return std::string(test.param.name); });

// The pressed ink is measured against silver, the pressed background, and must equal the resting
// ink box moved 2 down, which is the guide look's press shift.
TEST_F(SuperButtonTest, PressShiftMovesTheCaption) {
    SuperButton* button = make(guideLook(), {28, 28});
    const QRect before = inkBox(drawn(button), lightGrey);
    QTest::mousePress(button, Qt::LeftButton, {}, {14, 14});
    const QRect pressed = inkBox(drawn(button), silver);
    QTest::mouseRelease(button, Qt::LeftButton, {}, {14, 14});
    EXPECT_EQ(pressed, before.translated(0, 2));
    // After release the red caption is still drawn.
    EXPECT_GT(countColour(drawn(button), red), 0);
}

TEST_F(SuperButtonTest, ClicksOnReleaseOverTheButtonOnly) {
    SuperButton* button = make(guideLook(), {28, 28});
    QSignalSpy clicks(button, &QAbstractButton::clicked);

    QTest::mousePress(button, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(clicks.count(), 0) << "no click on press";
    EXPECT_TRUE(button->hasFocus()) << "a click gives the focus first";
    QTest::mouseRelease(button, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(clicks.count(), 1);

    // Pressed, dragged off and released outside: no click, and the look is normal again.
    QTest::mousePress(button, Qt::LeftButton, {}, {5, 5});
    // Dragging off while held clears both down and hover, before any release.
    QTest::mouseMove(button, {40, 40});
    EXPECT_FALSE(button->isDown());
    EXPECT_FALSE(button->isHovered());
    QTest::mouseRelease(button, Qt::LeftButton, {}, {40, 40});
    EXPECT_EQ(clicks.count(), 1);

    // Released over it after coming back: a click.
    QTest::mousePress(button, Qt::LeftButton, {}, {5, 5});
    QTest::mouseMove(button, {40, 40});
    // Coming back over the button while still held makes it down again, so the release clicks.
    QTest::mouseMove(button, {6, 6});
    EXPECT_TRUE(button->isDown());
    QTest::mouseRelease(button, Qt::LeftButton, {}, {6, 6});
    EXPECT_EQ(clicks.count(), 2);

    // Other mouse buttons do not click.
    QTest::mouseClick(button, Qt::RightButton, {}, {5, 5});
    EXPECT_EQ(clicks.count(), 2);
}

// Space draws the button pressed on key down and clicks on key up; Return and Enter give no click.
TEST_F(SuperButtonTest, SpaceClicksTheFocusedButtonAndEnterDoesNot) {
    SuperButton* button = make(guideLook(), {28, 28});
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    button->setFocus(Qt::TabFocusReason);
    QTest::keyPress(button, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(at(drawn(button), 0, 0), silver) << "drawn pressed while Space is down";
    QTest::keyRelease(button, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1);
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter);
    EXPECT_EQ(clicks.count(), 1);
}

// Short text passes through unchanged. Long mixed English and Chinese text becomes at least 3
// non-empty lines, each at most 400 pixels in the tooltip font, with the first over 300.
TEST(SuperButtonToolTip, LongTextIsBrokenIntoLinesOfAtMost400Pixels) {
    const QString shortTip = QStringLiteral("设备型号示意图");
    EXPECT_EQ(SuperButton::wrappedToolTip(shortTip), shortTip);

    const QString longTip =
        QString("The seven-digit code is printed on a sticker in the battery "
                "compartment, on the back cover or on the packing box. ")
            .repeated(2) +
        QStringLiteral("扣掉电池看一下装电池的地方，里面有个黑色仓帖纸和蓝色入网标签，上面写着"
                       "201开头的7位数字。");
    const QString wrapped = SuperButton::wrappedToolTip(longTip);
    const QStringList lines = wrapped.split('\n');
    EXPECT_GE(lines.size(), 3);
    const QFontMetrics metrics(QToolTip::font());
    for (const QString& line : lines) {
        EXPECT_LE(metrics.horizontalAdvance(line), 400) << line.toStdString();
        EXPECT_FALSE(line.isEmpty());
    }
    EXPECT_GT(metrics.horizontalAdvance(lines.first()), 300) << "lines are filled";
    // Copied first, since QString::remove changes the string it is called on. The comparison shows
    // that only line breaks and spaces differ from the input.
    QString joined = wrapped;
    EXPECT_EQ(joined.remove('\n').remove(' '), QString(longTip).remove(' '));
}

// The accessible name comes from the tooltip and falls back to the caption when the tooltip is
// empty; with an empty tooltip, no widget tooltip is set.
TEST_F(SuperButtonTest, AccessibleAsAPressableButtonNamedByItsTooltipOrCaption) {
    SuperButton* withTip = make(guideLook(), {28, 28});
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(withTip);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("清空"));
    ASSERT_NE(a->actionInterface(), nullptr);
    EXPECT_TRUE(
        a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

    SuperButton::Look look = linkLook();
    look.caption = QStringLiteral("12345678");
    look.toolTip.clear();
    // Made directly instead of through make, so it joins the window built for the first button.
    auto* noTip = new SuperButton(look, window_.get());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(noTip)->text(QAccessible::Name),
              QStringLiteral("12345678"));
    EXPECT_TRUE(noTip->toolTip().isEmpty());
}

} // namespace

// The guide window as built: controls, places, stacking, the picture boxes and the label.
#include "guide_test_support.h"
#include "loopback_server.h"
#include "ui/guide/picture_box.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWebEngineView>

#include <memory>

using namespace tovaline;
using namespace tovaline::test;

namespace {

class GuideLayout : public ::testing::Test {
  protected:
    void SetUp() override {
        // The page is registered before the window is built, because the window receives the
        // server's address when it is constructed.
        server.setPage(QStringLiteral("/service/imei"), "<html><body>imei</body></html>");
        window = new GuideWindow(server.url(), GuidePictures::builtIn(), &createGuideWebView);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // If waitForWebView reports false, this ASSERT stops the fixture, so no test body runs on
        // a window whose web view never came up.
        ASSERT_TRUE(waitForWebView(window));
    }
    void TearDown() override {
        // window is a QPointer and goes null if a test has already closed the window, so close is
        // only called on a live window.
        if (window)
            window->close(); // deletes it
        // The QPointer clears only when the window is destroyed, so this confirms that closing
        // deleted it and nothing carries over into the next test.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window; })) << "!window";
    }

    LoopbackServer server;
    QPointer<GuideWindow> window;
};

// One expected control: its parent, its rectangle in that parent's coordinates, and its own shown
// flag.
struct Placement {
    const char* formName;
    const char* parentName; // null: the window
    QRect geometry;
    // Compared with !isHidden(), so this flag is the widget's own; a child of a hidden parent,
    // such as 外形框1 inside 顶部遮挡, still counts as shown.
    bool shown;
};

TEST_F(GuideLayout, ControlsSitWhereTheFormPutsThem) {
    // 超文本浏览框1 is deliberately larger than its host and starts 37 px left of it and 261 px above
    // it, so only part of it lies inside the host.
    const Placement placements[] = {
        {"串号图片框", nullptr, {215, 2, 310, 390}, false},
        {"设备按钮3", nullptr, {552, 8, 37, 30}, true},
        {"小米搜索按钮2", nullptr, {600, 8, 112, 30}, true},
        {"顶部遮挡", nullptr, {0, 0, 720, 400}, false},
        {"外形框1", "顶部遮挡", {3, 48, 709, 344}, true},
        {"超文本浏览框1", "串号查询网页窗口", {-37, -261, 1200, 5000}, true},
        {"图片框1", nullptr, {0, 0, 720, 400}, true},
        {"标签1", "图片框1", {2, 2, 718, 68}, true},
    };
    for (const Placement& p : placements) {
        // Every case runs the same assertions, so the trace tags each failure with the control's
        // name.
        SCOPED_TRACE(p.formName);
        QWidget* widget = control(window, p.formName);
        ASSERT_TRUE(widget);
        // A null parentName means the control sits directly in the window.
        QWidget* expectedParent = p.parentName ? control(window, p.parentName) : window.data();
        EXPECT_EQ(widget->parentWidget(), expectedParent);
        EXPECT_EQ(widget->geometry(), p.geometry);
        EXPECT_EQ(!widget->isHidden(), p.shown);
        // Every listed control must carry a non-empty accessible name.
        EXPECT_FALSE(widget->accessibleName().isEmpty());
    }
}

// The web view has a window of its own, embedded in the web frame and filling it exactly.
TEST_F(GuideLayout, WebViewWindowFillsTheWebFrame) {
    QWidget* frame = control(window, "外形框1");
    QWidget* host = control(window, "串号查询网页窗口");
    ASSERT_TRUE(frame && host);
    EXPECT_TRUE(host->isWindow());
    ASSERT_TRUE(host->windowHandle());
    // A non-null parent on the native window means it is embedded rather than shown as its own
    // top-level window.
    EXPECT_NE(host->windowHandle()->parent(), nullptr) << "embedded, not a top-level window";
    // The cover panel starts hidden, as the placement table shows, so the host becomes visible
    // only after this click.
    control<QAbstractButton>(window, "小米搜索按钮2")->click(); // shows the cover panel
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->isVisible(); }));
    EXPECT_EQ(host->size(), frame->size());
    // The native child window may settle after it is shown, so its position is waited for and
    // compared in global coordinates.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return host->mapToGlobal(QPoint(0, 0)) == frame->mapToGlobal(QPoint(0, 0));
    })) << "the web view's window at the frame's top-left corner";
}

TEST_F(GuideLayout, StackingIsTopmostFirst) {
    // Qt draws later siblings above earlier ones.
    QStringList fromBottom;
    // children() lists siblings from bottom to top; widgets that are windows are skipped because
    // they are not stacked among the siblings.
    for (QObject* child : window->children()) {
        if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow())
            fromBottom << child->objectName();
    }
    EXPECT_EQ(fromBottom, (QStringList{QStringLiteral("图片框1"), QStringLiteral("顶部遮挡"),
                                       QStringLiteral("小米搜索按钮2"), QStringLiteral("设备按钮3"),
                                       QStringLiteral("串号图片框")}));
}

TEST_F(GuideLayout, WindowFrameCaptionAndPlace) {
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("小米设备型号查看方法--非官方数据，仅供参考！"));
    // The window manager frames the window after it is shown; the outer size and place follow.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The outer size is 723 by 422, centred on the primary screen; for example, a 1920 by 1080
    // screen gives a top-left of (598, 329).
    const QRect expected((screen.width() - 723) / 2, (screen.height() - 422) / 2, 723, 422);
    // The wait is long because the window manager adds its frame asynchronously.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->frameGeometry() == expected; }, 10000));
    // These two checks repeat the wait's condition so that a failure shows whether the size or the
    // place differs.
    EXPECT_EQ(window->frameGeometry().size(), expected.size());
    EXPECT_EQ(window->frameGeometry().topLeft(), expected.topLeft());
    EXPECT_EQ(window->minimumSize(), window->maximumSize()); // not resizable
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(window->palette().color(QPalette::Window),
              QApplication::palette().color(QPalette::Button));
}

// The label must show four lines, each indented by its four spaces: a CR drawn as a glyph or a
// CR LF taken for two breaks would show as extra blank lines or shifted text.
TEST_F(GuideLayout, InstructionsLabelShowsFourIndentedLines) {
    auto* label = control<QLabel>(window, "标签1");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->font().pixelSize(), 12);
    EXPECT_EQ(label->font().weight(), QFont::Normal);
    EXPECT_TRUE(label->wordWrap());

    // Converting to RGB32 gives every pixel a known layout for qGray and for the colour
    // comparisons.
    const QImage image = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), QColor(Qt::white));
    struct Band {
        int top, bottom, firstInk;
    };
    QList<Band> bands;
    bool inBand = false;
    // Each row is scanned for its leftmost pixel darker than mid-grey; consecutive inked rows form
    // one band, which stands for one line of text.
    for (int y = 0; y < image.height(); ++y) {
        int firstInk = -1;
        for (int x = 0; x < image.width() && firstInk < 0; ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                firstInk = x;
        }
        if (firstInk >= 0 && !inBand)
            bands.append({y, y, firstInk});
        if (firstInk >= 0) {
            bands.last().bottom = y;
            // A band's indent is the minimum over its rows, so a glyph that starts further right
            // on some rows does not shift the line.
            bands.last().firstInk = std::min(bands.last().firstInk, firstInk);
        }
        inBand = firstInk >= 0;
    }
    ASSERT_EQ(bands.size(), 4) << "lines of text drawn in the label";
    const int fourSpaces = QFontMetrics(label->font()).horizontalAdvance(QStringLiteral("    "));
    for (const Band& band : bands) {
        // The upper bound allows up to 3 px of side bearing before the first glyph.
        EXPECT_GE(band.firstInk, fourSpaces);
        EXPECT_LE(band.firstInk, fourSpaces + 3);
    }
    // Evenly spaced: no blank line between them.
    const int pitch = bands[1].top - bands[0].top;
    // With a blank line between them, the span from the first top to the fourth would be nearer
    // four pitches; for example, a pitch of 15 allows at most 48.
    EXPECT_LE(bands[3].top - bands[0].top, 3 * pitch + 3);
    // The pitch itself is bounded as well, so the first two lines cannot be a doubled break.
    EXPECT_LE(pitch, QFontMetrics(label->font()).lineSpacing() + 2);
}

TEST(GuideInstructions, TextIsFourLinesJoinedByCrLf) {
    const QStringList lines = GuideWindow::instructionsText().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4);
    for (const QString& line : lines) {
        // Exactly four spaces: the fifth character must not be a space.
        EXPECT_TRUE(line.startsWith(QStringLiteral("    ")) && line[4] != u' ')
            << line.toStdString();
        EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n'));
    }
    EXPECT_EQ(lines[1], QStringLiteral("    比如2014616，就是小米note双网通版"));
}

// A picture box draws its picture by the fit-centre placement on its background colour, and a
// picture that could not be decoded (null) leaves the whole box in that colour.
TEST(GuidePictureBox, DrawsPictureOnBackgroundOrBackgroundAlone) {
    const QColor background(0xEC, 0xE9, 0xD8);
    QImage picture(299, 373, QImage::Format_RGB32);
    picture.fill(QColor(10, 20, 200));

    PictureBox withPicture(background, picture);
    withPicture.resize(310, 390);
    // The 299 by 373 picture fits unscaled in the 310 by 390 box and is centred with integer
    // halves: (310-299)/2 = 5 and (390-373)/2 = 8.
    EXPECT_EQ(withPicture.pictureRect(), QRect(5, 8, 299, 373));
    const QImage drawn = withPicture.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // These checks test one pixel on each side of each edge; (303, 380) is the last picture pixel,
    // at 5+299-1 and 8+373-1.
    EXPECT_EQ(drawn.pixelColor(4, 8), background);
    EXPECT_EQ(drawn.pixelColor(5, 7), background);
    EXPECT_EQ(drawn.pixelColor(5, 8), QColor(10, 20, 200));
    EXPECT_EQ(drawn.pixelColor(303, 380), QColor(10, 20, 200));
    EXPECT_EQ(drawn.pixelColor(304, 380), background);
    EXPECT_EQ(drawn.pixelColor(303, 381), background);

    // A null QImage stands for a picture that could not be decoded.
    PictureBox undecodable(background, QImage());
    undecodable.resize(310, 390);
    const QImage empty = undecodable.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Every seventh pixel in each direction is sampled.
    for (int y = 0; y < empty.height(); y += 7) {
        for (int x = 0; x < empty.width(); x += 7)
            ASSERT_EQ(empty.pixelColor(x, y), background) << x << "," << y;
    }
}

// The same through the window: a picture set whose photos failed to decode leaves the
// instructions panel and the IMEI picture box in the button-face colour.
TEST(GuidePictureBox, WindowWithUndecodablePicturesShowsBackgrounds) {
    LoopbackServer server;
    server.setPage(QStringLiteral("/service/imei"), "<html></html>");
    GuidePictures pictures = GuidePictures::builtIn();
    // Both pictures are cleared, which is why this test builds its own window instead of using the
    // fixture's built-in set.
    pictures.imeiCard = QImage();
    pictures.stickerPhotos = QImage();
    QPointer<GuideWindow> window = new GuideWindow(server.url(), pictures, &createGuideWebView);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QColor face = QApplication::palette().color(QPalette::Button);
    for (const char* name : {"串号图片框", "图片框1"}) {
        auto* box = control<PictureBox>(window, name);
        ASSERT_TRUE(box);
        // 串号图片框 starts hidden, so it is shown before it is grabbed.
        box->show();
        const QImage image = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Both sample points lie below row 70, away from 标签1, which covers the top of 图片框1.
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 20), face) << name;
        EXPECT_EQ(image.pixelColor(100, 300), face) << name;
    }
    window->close();
    // This test has no fixture TearDown, so it waits here for the close to delete the window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window; })) << "!window";
}

} // namespace

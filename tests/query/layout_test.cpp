// The query window as created: frame, size and place, the controls' places, stacking, texts,
// colours and fonts, and what assistive technology is told.

#include "tests/query/query_fixture.h"

#include "catalogue/catalogue.h"
#include "ui/widgets/search_box.h"
#include "ui/widgets/super_button.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <gmock/gmock.h>

namespace tovaline::test {
namespace {

QColor bgr(unsigned value) {
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// The outer rectangle of a client window as the X server has it: the window manager's frame,
// which is the client's parent.
QRect xFrameOf(WId client) {
    auto run = [](const QStringList& arguments) {
        QProcess xwininfo;
        xwininfo.start(QStringLiteral("xwininfo"), arguments);
        xwininfo.waitForFinished(5000);
        return QString::fromLocal8Bit(xwininfo.readAllStandardOutput());
    };
    const QString tree =
        run({QStringLiteral("-tree"), QStringLiteral("-id"), QString::number(client)});
    const auto parent =
        QRegularExpression(QStringLiteral("Parent window id: (0x[0-9a-f]+)")).match(tree);
    if (!parent.hasMatch())
        return {};
    const QString info = run({QStringLiteral("-id"), parent.captured(1)});
    auto number = [&](const char* label) {
        return QRegularExpression(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"))
            .match(info)
            .captured(1)
            .toInt();
    };
    return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                 number("Height"));
}

// A property of a client window as xprop prints it ("NAME(TYPE) = value"), or empty.
QString xProperty(WId client, const char* name) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(client), QString::fromLatin1(name)});
    xprop.waitForFinished(5000);
    const QString out = QString::fromLocal8Bit(xprop.readAllStandardOutput());
    const qsizetype equals = out.indexOf(QLatin1Char('='));
    return equals < 0 ? QString() : out.mid(equals + 1).trimmed();
}

class QueryLayoutTest : public QueryWindowTest {
  public:
    void SetUp() override {} // each test builds the window the way it needs
};

TEST_F(QueryLayoutTest, IsCreatedWithTheFormSizeCentredOnThePrimaryScreen) {
    createWindow(/*show=*/true, /*activate=*/false);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint centred((screen.width() - 208) / 2, (screen.height() - 214) / 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outer() == QRect(centred, QSize(208, 214)); }))
        << "outer " << outer().x() << "," << outer().y() << " " << outer().width() << "x"
        << outer().height();
    EXPECT_EQ(xFrameOf(window->winId()), QRect(centred, QSize(208, 214)));
    if (screen.size() == QSize(1920, 1080)) {
        EXPECT_EQ(centred, QPoint(856, 433));
    }

    // The first focus collapses the window; the top-left corner stays.
    window->activateWindow();
    ASSERT_TRUE(waitForOuterHeight(63));
    EXPECT_EQ(outer(), QRect(centred, QSize(208, 63)));
    EXPECT_EQ(xFrameOf(window->winId()), QRect(centred, QSize(208, 63)));
}

TEST_F(QueryLayoutTest, KeepsItsTopLeftCornerWhenTheHeightChanges) {
    createWindow();
    const QPoint corner = outer().topLeft();
    search(QStringLiteral("2013022"));
    ASSERT_TRUE(waitForOuterHeight(215));
    EXPECT_EQ(outer(), QRect(corner, QSize(208, 215)));
    EXPECT_EQ(xFrameOf(window->winId()), QRect(corner, QSize(208, 215)));
    // Collapsed, the search row shows and the result box does not.
    click(clearButton);
    ASSERT_TRUE(waitForOuterHeight(63));
    EXPECT_EQ(outer().topLeft(), corner);
    // Below the search row, nothing of the result shows: only the white background.
    const QImage collapsed = window->grab().toImage();
    for (int y = searchBox->geometry().bottom() + 1; y < collapsed.height(); ++y)
        for (int x = 0; x < collapsed.width(); ++x)
            ASSERT_EQ(QColor(collapsed.pixel(x, y)), QColor(Qt::white)) << x << "," << y;
    EXPECT_GE(window->height(), searchBox->geometry().bottom() + 1);
    // Expanded, the whole result box and both contact buttons show.
    search(QStringLiteral("abc"));
    ASSERT_TRUE(waitForOuterHeight(215));
    EXPECT_GE(window->height(), 178);
}

TEST_F(QueryLayoutTest, HasAFixedFrameWithOnlyACloseButtonAndItsOwnTaskbarEntry) {
    createWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tovaline4.0"));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window); // not a dialog, tool or splash window
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(window->windowIcon().pixmap(32, 32).size(), QSize(32, 32));

    // What the window asks of the window manager: the Motif hints offer closing and moving
    // but neither minimising nor maximising (functions 0x08 and 0x10, decorations 0x20 and
    // 0x40), and the window manager allows closing but neither maximising nor resizing.
    // (openbox 3.6 ignores the Motif minimise bit for normal windows and keeps its minimise
    // button; it draws the maximise button disabled.)
    const QStringList motif = xProperty(window->winId(), "_MOTIF_WM_HINTS").split(QLatin1Char(','));
    ASSERT_GE(motif.size(), 3);
    bool ok = false;
    const unsigned flagBits = motif[0].trimmed().toUInt(&ok, 16);
    const unsigned functionBits = motif[1].trimmed().toUInt(&ok, 16);
    const unsigned decorationBits = motif[2].trimmed().toUInt(&ok, 16);
    EXPECT_EQ(flagBits & 0x3u, 0x3u); // functions and decorations given
    EXPECT_EQ(functionBits & 0x01u, 0u) << "all functions";
    EXPECT_EQ(functionBits & 0x18u, 0u) << "minimise or maximise";
    EXPECT_EQ(functionBits & 0x20u, 0x20u) << "close";
    EXPECT_EQ(decorationBits & 0x01u, 0u) << "all decorations";
    EXPECT_EQ(decorationBits & 0x60u, 0u) << "minimise or maximise button";
    EXPECT_EQ(decorationBits & 0x08u, 0x08u) << "title";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !xProperty(window->winId(), "_NET_WM_ALLOWED_ACTIONS").isEmpty(); }));
    const QString allowed = xProperty(window->winId(), "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_TRUE(allowed.contains(QStringLiteral("_NET_WM_ACTION_CLOSE"))) << allowed.toStdString();
    EXPECT_TRUE(allowed.contains(QStringLiteral("_NET_WM_ACTION_MOVE"))) << allowed.toStdString();
    EXPECT_FALSE(allowed.contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE")))
        << allowed.toStdString();
    EXPECT_FALSE(allowed.contains(QStringLiteral("_NET_WM_ACTION_RESIZE")))
        << allowed.toStdString();

    // White background around the controls: the gap between the guide button and the box.
    const QImage drawn = window->grab().toImage();
    EXPECT_EQ(QColor(drawn.pixel(31, 15)), QColor(Qt::white));
    EXPECT_EQ(QColor(drawn.pixel(1, 1)), QColor(Qt::white));
}

struct ControlLayout {
    const char* name;
    QRect rect;
    bool shownAtStart;
    const char* accessibleName;
};

void PrintTo(const ControlLayout& expected, std::ostream* out) {
    *out << expected.name;
}

class ControlPlacement : public QueryLayoutTest,
                         public ::testing::WithParamInterface<ControlLayout> {};

TEST_P(ControlPlacement, HasItsFormPlaceSizeVisibilityAndName) {
    createWindow();
    const ControlLayout& expected = GetParam();
    auto* control = window->findChild<QWidget*>(QString::fromUtf8(expected.name));
    ASSERT_NE(control, nullptr) << expected.name;
    // The search box too: a line of its font plus its edges fits its 30 pixels, so it does not
    // grow as a one-line box would for a taller font.
    EXPECT_EQ(control->geometry(), expected.rect);
    EXPECT_EQ(!control->isHidden(), expected.shownAtStart);
    EXPECT_TRUE(control->isEnabled());
    EXPECT_EQ(control->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(control->accessibleName(), QString::fromUtf8(expected.accessibleName));
}

INSTANTIATE_TEST_SUITE_P(
    EightControls, ControlPlacement,
    ::testing::Values(ControlLayout{kImeiQueryButtonName, {27, 154, 91, 24}, false, "通过串号查询"},
                      ControlLayout{kGuideButtonName, {4, 4, 25, 30}, true, "设备型号示意图"},
                      ControlLayout{kQqContactButtonName, {94, 131, 75, 22}, false, "联系作者 QQ"},
                      ControlLayout{kClearButtonName, {124, 5, 28, 28}, false, "清空"},
                      ControlLayout{kResultBoxName, {5, 40, 195, 145}, true, "查询结果"},
                      ControlLayout{kCatalogueBoxName, {272, 8, 200, 232}, true, "型号目录"},
                      ControlLayout{kSearchButtonName, {157, 4, 40, 30}, true, "搜索"},
                      ControlLayout{kSearchBoxName, {33, 4, 120, 30}, true, "搜索框"}));

TEST_F(QueryLayoutTest, StacksTheControlsFirstTopmost) {
    createWindow();
    // Qt keeps a parent's children in stacking order, lowest first.
    std::vector<QWidget*> stacked;
    const std::vector<QWidget*> controls{imeiQueryButton, guideButton, qqContactButton,
                                         clearButton,     resultBox,   catalogueBox,
                                         searchButton,    searchBox};
    for (QObject* child : window->children())
        if (std::find(controls.begin(), controls.end(), child) != controls.end())
            stacked.insert(stacked.begin(), static_cast<QWidget*>(child));
    EXPECT_EQ(stacked, controls);

    // What that means on screen: the clear button covers the end of the search box and the
    // contact buttons lie on the result box.
    search(QStringLiteral("abc"));
    ASSERT_TRUE(shown(qqContactButton));
    EXPECT_EQ(window->childAt(130, 10), clearButton);
    EXPECT_EQ(window->childAt(100, 140), qqContactButton);
    EXPECT_EQ(window->childAt(30, 160), imeiQueryButton);
}

TEST_F(QueryLayoutTest, EditBoxesHaveTheirColoursFontsAndText) {
    createWindow();
    EXPECT_EQ(searchBox->font().pixelSize(), 20);
    EXPECT_TRUE(searchBox->font().bold());
    EXPECT_EQ(searchBox->palette().color(QPalette::Base), bgr(0xECECEC));
    EXPECT_EQ(searchBox->palette().color(QPalette::Text), bgr(0x000000));

    EXPECT_EQ(resultBox->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(resultBox->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(resultBox->palette().color(QPalette::Base), bgr(0xFFFFFF));
    EXPECT_EQ(resultColour(), bgr(0xFF0000));
    EXPECT_FALSE(resultBox->isReadOnly());
    EXPECT_TRUE(resultText().isEmpty());

    EXPECT_NE(catalogueBox->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(catalogueBox->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_FALSE(catalogueBox->isReadOnly());
    // Read back, the catalogue box holds the catalogue byte for byte, CR LF and lone LF alike.
    EXPECT_EQ(catalogueBox->gbkText(), std::string(builtInCatalogue()));
    EXPECT_EQ(catalogueBox->gbkText().size(), 5504u);
    // It lies wholly right of the client area.
    EXPECT_GT(catalogueBox->x(), window->width());
}

TEST_F(QueryLayoutTest, ButtonsHaveTheirCaptionsTooltipsFontsAndColours) {
    createWindow();
    const QColor red = bgr(0x0000FF), grey = bgr(0xECECEC), silver = bgr(0xC0C0C0);
    const QColor linkBlue = bgr(0xFF8800), green = bgr(0x008000), white = bgr(0xFFFFFF);

    const SuperButton::Look& guide = guideButton->look();
    EXPECT_EQ(guide.caption, QStringLiteral("？"));
    EXPECT_EQ(guide.toolTip, QStringLiteral("设备型号示意图"));
    EXPECT_EQ(guide.font.pixelSize(), 14);
    EXPECT_TRUE(guide.font.bold());
    EXPECT_EQ(guide.text.normal, red);
    EXPECT_EQ(guide.background.hovered, silver);
    EXPECT_EQ(guide.background.focused, grey);
    EXPECT_EQ(guide.pressShift, QPoint(0, 2));

    const SuperButton::Look& clear = clearButton->look();
    EXPECT_EQ(clear.caption, QStringLiteral("X"));
    EXPECT_EQ(clear.toolTip, QStringLiteral("清空"));
    EXPECT_EQ(clear.font.pixelSize(), 14);
    EXPECT_EQ(clear.text.hovered, red);

    const SuperButton::Look& searchLook = searchButton->look();
    EXPECT_TRUE(searchLook.caption.isEmpty());
    EXPECT_EQ(searchLook.toolTip, QStringLiteral("搜索"));
    EXPECT_EQ(searchLook.normalPicture.size(), QSize(23, 24));
    EXPECT_EQ(searchLook.hoverPicture.size(), QSize(24, 24));
    EXPECT_TRUE(searchLook.whiteIsTransparent);
    EXPECT_EQ(searchLook.background.focused, silver);
    EXPECT_EQ(searchLook.pressShift, QPoint(1, 1));

    const SuperButton::Look& qq = qqContactButton->look();
    EXPECT_THAT(qq.caption.toStdString(), ::testing::MatchesRegex("[0-9]+"));
    EXPECT_TRUE(qq.toolTip.isEmpty());
    EXPECT_TRUE(qq.font.underline());
    EXPECT_EQ(qq.font.pixelSize(), 12);
    EXPECT_EQ(qq.text.normal, linkBlue);
    EXPECT_EQ(qq.text.hovered, green);
    EXPECT_EQ(qq.background.normal, white);
    // The caption's number is not the one the chat link opens.
    EXPECT_FALSE(QueryWindow::chatLink().toString().contains(qq.caption));

    const SuperButton::Look& imei = imeiQueryButton->look();
    EXPECT_EQ(imei.caption, QStringLiteral("通过串号查询"));
    EXPECT_EQ(imei.toolTip, QStringLiteral("通过串号查询"));
    EXPECT_FALSE(imei.font.underline());
    EXPECT_EQ(imei.text.focused, green);
    EXPECT_EQ(imei.background.normal, QApplication::palette().color(QPalette::Button));
}

TEST_F(QueryLayoutTest, ChatLinkGoesToTheQqChatServiceOverHttps) {
    const QUrl link = QueryWindow::chatLink();
    EXPECT_EQ(link.scheme(), QStringLiteral("https"));
    EXPECT_EQ(link.host(), QStringLiteral("wpa.qq.com"));
    EXPECT_THAT(
        link.toString().toStdString(),
        ::testing::MatchesRegex("https://wpa\\.qq\\.com/msgrd\\?v=3&uin=[0-9]+&site=qq&menu=yes"));
}

// --- The result box's text as drawn -------------------------------------------------------------

// Rows of the window's client area (between x0 and x1) that hold text ink of `colour`:
// runs of such rows, each one drawn line of text (or two lines that touch).
struct InkRun {
    int top, bottom;
    int centre2() const { return top + bottom; } // twice the centre, to stay in integers
};

std::vector<InkRun> inkRuns(const QImage& image, const QColor& colour, int x0, int x1, int y0,
                            int y1) {
    auto isInk = [&](QRgb pixel) {
        // Anti-aliased text: clearly nearer the text colour than the white background.
        const QColor c(pixel);
        const int distance = std::abs(c.red() - colour.red()) +
                             std::abs(c.green() - colour.green()) +
                             std::abs(c.blue() - colour.blue());
        return distance < 250;
    };
    std::vector<InkRun> runs;
    for (int y = y0; y < y1; ++y) {
        bool ink = false;
        for (int x = x0; x < x1 && !ink; ++x)
            ink = isInk(image.pixel(x, y));
        if (!ink)
            continue;
        if (!runs.empty() && runs.back().bottom == y - 1)
            runs.back().bottom = y;
        else
            runs.push_back({y, y});
    }
    return runs;
}

std::string describe(const std::vector<InkRun>& runs) {
    std::string out;
    for (const InkRun& run : runs)
        out += std::to_string(run.top) + "-" + std::to_string(run.bottom) + " ";
    return out;
}

// The result texts were laid out for 12-pixel lines: the not-found text's line
// "请联系作者 QQ：" stands beside the QQ contact button and "或：" beside the IMEI query button,
// and every result text lies wholly inside the result box.
TEST_F(QueryLayoutTest, ResultTextsKeepTheirLinesBesideTheContactButtons) {
    createWindow();
    const QRect box = resultBox->geometry(); // 5, 40, 195 x 145
    const QRect qq = qqContactButton->geometry();
    const QRect imei = imeiQueryButton->geometry();

    search(QStringLiteral("2099999"));
    ASSERT_TRUE(waitForOuterHeight(215));
    ASSERT_TRUE(shown(qqContactButton));
    QImage drawn = window->grab().toImage();
    const QColor red = bgr(0x0000FF);
    // Left of the IMEI query button every line of the text shows: the head, the note, the
    // sentence wrapped onto two lines, the QQ line and "或：".
    const std::vector<InkRun> left =
        inkRuns(drawn, red, box.left(), imei.left(), box.top(), box.bottom() + 1);
    ASSERT_EQ(left.size(), 6u) << describe(left);
    EXPECT_GE(left.front().top, box.top() + 12) << "the first line is empty";
    EXPECT_EQ(left[3].top - left[2].top, 12) << "wrapped sentence " << describe(left);
    // Twice the centres: the QQ line's and the button's within 2 pixels, the same for "或：".
    EXPECT_NEAR(left[4].centre2(), qq.top() + qq.bottom(), 4) << describe(left);
    EXPECT_NEAR(left[5].centre2(), imei.top() + imei.bottom(), 4) << describe(left);
    EXPECT_LE(left[5].bottom, box.bottom());
    // The QQ line runs up to the button: its ink reaches the button's left edge region.
    EXPECT_FALSE(inkRuns(drawn, red, qq.left() - 12, qq.left(), qq.top(), qq.bottom() + 1).empty());

    // The found record and the prompt (the search button clicked with an empty search box)
    // lie inside the box, clear of its bottom edge.
    searchBox->clear();
    search(QStringLiteral("2013022"));
    QImage found = resultBox->grab().toImage();
    std::vector<InkRun> runs = inkRuns(found, bgr(0xFF0000), 0, found.width(), 0, found.height());
    ASSERT_GE(runs.size(), 4u) << "found: " << describe(runs);
    EXPECT_LT(runs.back().bottom, found.height() - 2) << "found: " << describe(runs);

    searchBox->clear();
    {
        MessageBoxCloser closer;
        click(searchButton);
    }
    ASSERT_EQ(resultColour(), bgr(0x000000));
    QImage prompt = resultBox->grab().toImage();
    runs = inkRuns(prompt, bgr(0x000000), 0, prompt.width(), 0, prompt.height());
    ASSERT_GE(runs.size(), 4u) << "prompt: " << describe(runs);
    EXPECT_LT(runs.back().bottom, prompt.height() - 2) << "prompt: " << describe(runs);
}

} // namespace
} // namespace tovaline::test

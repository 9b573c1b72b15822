// The query window as created: frame, size and place, the controls' places, stacking, texts,
// colours and fonts, and what assistive technology is told.

#include "tests/query/query_fixture.h"

#include "catalogue/catalogue.h"
#include "ui/query/edit_boxes.h"
#include "ui/query/super_button.h"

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

class QueryLayoutTest : public QueryWindowTest {
  public:
    void SetUp() override {} // each test builds the window the way it needs
};

TEST_F(QueryLayoutTest, IsCreatedWithTheFormSizeCentredOnThePrimaryScreen) {
    createWindow(/*show=*/true, /*activate=*/false);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint centred((screen.width() - 208) / 2, (screen.height() - 214) / 2);
    ASSERT_TRUE(waitFor([&] { return outer() == QRect(centred, QSize(208, 214)); }))
        << "outer " << outer().x() << "," << outer().y() << " " << outer().width() << "x"
        << outer().height();
    EXPECT_EQ(xFrameOf(window->winId()), QRect(centred, QSize(208, 214)));
    if (screen.size() == QSize(1920, 1080))
        EXPECT_EQ(centred, QPoint(856, 433));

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

    // White background around the controls: the gap between the guide button and the box.
    const QImage drawn = window->grab().toImage();
    EXPECT_EQ(QColor(drawn.pixel(31, 15)), QColor(Qt::white));
    EXPECT_EQ(QColor(drawn.pixel(1, 1)), QColor(Qt::white));
}

struct ControlSpec {
    const char* name;
    QRect rect;
    bool shownAtStart;
    const char* accessibleName;
};

void PrintTo(const ControlSpec& spec, std::ostream* out) {
    *out << spec.name;
}

class ControlPlacement : public QueryLayoutTest,
                         public ::testing::WithParamInterface<ControlSpec> {};

TEST_P(ControlPlacement, HasItsFormPlaceSizeVisibilityAndName) {
    createWindow();
    const ControlSpec& spec = GetParam();
    auto* control = window->findChild<QWidget*>(QString::fromUtf8(spec.name));
    ASSERT_NE(control, nullptr) << spec.name;
    if (control == searchBox) {
        // A one-line box grows downwards to fit a line of its font plus its edge.
        EXPECT_EQ(control->geometry().topLeft(), spec.rect.topLeft());
        EXPECT_EQ(control->width(), spec.rect.width());
        EXPECT_GE(control->height(), spec.rect.height());
        EXPECT_LE(control->geometry().bottom(), 39) << "reaches into the result box";
    } else {
        EXPECT_EQ(control->geometry(), spec.rect);
    }
    EXPECT_EQ(!control->isHidden(), spec.shownAtStart);
    EXPECT_TRUE(control->isEnabled());
    EXPECT_EQ(control->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(control->accessibleName(), QString::fromUtf8(spec.accessibleName));
}

INSTANTIATE_TEST_SUITE_P(
    EightControls, ControlPlacement,
    ::testing::Values(ControlSpec{kImeiQueryButtonName, {27, 154, 91, 24}, false, "通过串号查询"},
                      ControlSpec{kGuideButtonName, {4, 4, 25, 30}, true, "设备型号示意图"},
                      ControlSpec{kQqContactButtonName, {94, 131, 75, 22}, false, "联系作者 QQ"},
                      ControlSpec{kClearButtonName, {124, 5, 28, 28}, false, "清空"},
                      ControlSpec{kResultBoxName, {5, 40, 195, 145}, true, "查询结果"},
                      ControlSpec{kCatalogueBoxName, {272, 8, 200, 232}, true, "型号目录"},
                      ControlSpec{kSearchButtonName, {157, 4, 40, 30}, true, "搜索"},
                      ControlSpec{kSearchBoxName, {33, 4, 120, 30}, true, "搜索框"}));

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

} // namespace
} // namespace tovaline::test

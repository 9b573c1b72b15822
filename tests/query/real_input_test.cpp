// End-to-end paths with real X input (xdotool through the XTEST extension), as a user at the
// keyboard and mouse would drive the window under a real window manager.

#include "tests/query/query_fixture.h"

#include "ui/widgets/super_button.h"

#include <QProcess>
#include <QTest>

#include <gmock/gmock.h>

namespace tovaline::test {
namespace {

// Runs xdotool while the event loop goes on, so the window sees the input as it arrives.
bool xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForStarted(5000))
        return false;
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000))
        return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

class RealInputTest : public QueryWindowTest {
  public:
    void typeAndEnter(const char* text) {
        ASSERT_TRUE(xdotool({"type", "--delay", "30", QString::fromLatin1(text)}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return searchText() == text; }));
        ASSERT_TRUE(xdotool({"key", "Return"}));
    }

    void clickAt(QWidget* control, QPoint at) {
        const QPoint global = control->mapToGlobal(at);
        ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(global.x()),
                             QString::number(global.y()), "click", "1"}));
    }
};

TEST_F(RealInputTest, TypingACodeAndEnterShowsItsRecordInBlue) {
    typeAndEnter("2013022");
    ASSERT_TRUE(waitForOuterHeight(215));
    EXPECT_THAT(resultText().toStdString(), ::testing::HasSubstr("设备型号：2013022"));
    EXPECT_THAT(resultText().toStdString(), ::testing::HasSubstr("红米移动3G版"));
    EXPECT_EQ(resultColour(), QColor(0, 0, 255));
    EXPECT_TRUE(shown(clearButton));
    EXPECT_FALSE(shown(qqContactButton));
    EXPECT_EQ(focused(), searchBox);
}

TEST_F(RealInputTest, AMissShowsTheRedNotFoundTextAndBothContactButtons) {
    typeAndEnter("abc");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(qqContactButton); }));
    EXPECT_EQ(outerHeight(), 215);
    EXPECT_THAT(resultText().toStdString(), ::testing::HasSubstr("未查询到  abc"));
    EXPECT_EQ(resultColour(), QColor(255, 0, 0));
    EXPECT_TRUE(shown(imeiQueryButton));
    EXPECT_TRUE(qqContactButton->isVisible()); // on screen, not just shown
}

TEST_F(RealInputTest, TheClearButtonEmptiesTheBoxAndCollapsesTheWindow) {
    typeAndEnter("2013022");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(clearButton); }));
    clickAt(clearButton, {14, 14});
    ASSERT_TRUE(waitForOuterHeight(63));
    EXPECT_TRUE(searchText().empty());
    EXPECT_FALSE(shown(clearButton));
    EXPECT_EQ(focused(), searchBox);
}

TEST_F(RealInputTest, ComingBackFromAnotherWindowRunsTheFocusRule) {
    typeAndEnter("2013022");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(clearButton); }));
    QWidget other;
    other.setWindowTitle(QStringLiteral("another application"));
    other.setGeometry(100, 100, 200, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", QString::number(other.winId())}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.isActiveWindow(); }));
    ASSERT_TRUE(shown(clearButton));
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", QString::number(window->winId())}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow() && !shown(clearButton); }));
    EXPECT_EQ(focused(), searchBox);
    EXPECT_EQ(outerHeight(), 215);
}

TEST_F(RealInputTest, DraggingTheBackgroundMovesTheWindow) {
    const QPoint before = outer().topLeft();
    const QPoint grip = window->mapToGlobal(QPoint(31, 15)); // between the guide button and the box
    ASSERT_EQ(window->childAt(31, 15), nullptr);
    ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(grip.x()),
                         QString::number(grip.y()), "mousedown", "1"}));
    QTest::qWait(100);
    for (int step = 1; step <= 4; ++step) {
        ASSERT_TRUE(xdotool({"mousemove", QString::number(grip.x() + 10 * step),
                             QString::number(grip.y() + 8 * step)}));
        QTest::qWait(50);
    }
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return outer().topLeft() == before + QPoint(40, 32); }))
        << "moved to " << outer().x() << "," << outer().y();
    EXPECT_EQ(outer().size(), QSize(208, 63));
}

TEST_F(RealInputTest, EscapeClosesTheWindow) {
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }));
}

} // namespace
} // namespace tovaline::test

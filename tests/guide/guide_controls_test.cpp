// The guide window's own controls: the two toggles, Esc, Tab and the real keyboard. Opening it
// from the query window, its place on the desktop and a fresh state on every opening are the
// end-to-end tests' (they drive the built programs).
#include "guide_test_support.h"
#include "loopback_server.h"
#include "tests/support/quiet_period.h"
#include "ui/widgets/super_button.h"

#include <QProcess>
#include <QStandardPaths>
#include <QWebEngineView>
#include <QWindow>

using namespace tovaline;
using namespace tovaline::test;

namespace {

class GuideControls : public ::testing::Test {
  protected:
    void SetUp() override {
        server.setPage(QStringLiteral("/service/imei"),
                       "<html><body style='background:#80c0ff'>imei</body></html>");
    }
    void TearDown() override {
        // Nothing may be left on screen.
        for (QWidget* widget : QApplication::topLevelWidgets())
            EXPECT_FALSE(widget->isVisible()) << widget->objectName().toStdString();
        EXPECT_EQ(openGuideWindowWidget(), nullptr);
    }

    LoopbackServer server;
};

struct Controls {
    SuperButton* webToggle;
    SuperButton* pictureToggle;
    QWidget* cover;
    QWidget* picture;
    QWebEngineView* view;
};

Controls controlsOf(GuideWindow* window) {
    return {control<SuperButton>(window, "小米搜索按钮2"),
            control<SuperButton>(window, "设备按钮3"), control(window, "顶部遮挡"),
            control(window, "串号图片框"), control<QWebEngineView>(window, "超文本浏览框1")};
}

bool hasFocusIn(QWidget* widget) {
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == widget || widget->isAncestorOf(focus));
}

// The pair (cover shown, picture shown) through all four states, by clicks at the buttons'
// centres; whatever the state, both buttons are what lies under their centres.
TEST_F(GuideControls, TogglesWalkThroughAllFourStates) {
    withGuideOpen(server.url(), [&](GuideWindow* window) {
        Controls c = controlsOf(window);
        struct Step {
            SuperButton* click;
            bool cover, picture;
        };
        const Step steps[] = {
            {nullptr, false, false},       {c.pictureToggle, false, true},
            {c.webToggle, true, true},     {c.pictureToggle, true, false},
            {c.webToggle, false, false},   {c.webToggle, true, false},
            {c.pictureToggle, true, true}, {c.webToggle, false, true},
        };
        for (const Step& step : steps) {
            if (step.click) {
                QWidget* focusBefore = QApplication::focusWidget();
                QTest::mouseClick(step.click, Qt::LeftButton, {}, centreOf(step.click));
                // A click focuses the button clicked, and showing or hiding moves nothing else.
                EXPECT_EQ(QApplication::focusWidget(), step.click)
                    << "focus was on "
                    << (focusBefore ? focusBefore->objectName().toStdString() : "");
            }
            EXPECT_EQ(c.cover->isVisible(), step.cover);
            EXPECT_EQ(c.picture->isVisible(), step.picture);
            for (SuperButton* button : {c.webToggle, c.pictureToggle}) {
                const QPoint centre = button->mapToGlobal(centreOf(button));
                EXPECT_EQ(QApplication::widgetAt(centre), button)
                    << button->objectName().toStdString() << " covered in state " << step.cover
                    << step.picture;
            }
        }
    });
}

struct EscCase {
    const char* name;
    const char* focused;
};

void PrintTo(const EscCase& c, std::ostream* os) {
    *os << c.name;
}

class GuideEsc : public GuideControls, public ::testing::WithParamInterface<EscCase> {};

TEST_P(GuideEsc, ClosesTheWindow) {
    bool closedByEsc = false;
    withGuideOpen(server.url(), [&](GuideWindow* window) {
        QPointer<GuideWindow> guard = window;
        Controls c = controlsOf(window);
        QWidget* target = control(window, GetParam().focused);
        if (target == c.view) {
            QTest::mouseClick(c.webToggle, Qt::LeftButton, {}, centreOf(c.webToggle));
            // The web view has a window of its own, which takes the keyboard when activated
            // (as a click into the page does).
            target->window()->windowHandle()->requestActivate();
        }
        target->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return hasFocusIn(target); })) << "hasFocusIn(target)";
        // Esc with a modifier is not the window's.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape, Qt::ShiftModifier);
        quietPeriod(50);
        ASSERT_TRUE(guard);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !guard; })) << "!guard";
        closedByEsc = true;
    });
    EXPECT_TRUE(closedByEsc);
}

INSTANTIATE_TEST_SUITE_P(FromEachControl, GuideEsc,
                         ::testing::Values(EscCase{"WebToggle", "小米搜索按钮2"},
                                           EscCase{"PictureToggle", "设备按钮3"},
                                           EscCase{"WebView", "超文本浏览框1"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(GuideControls, TabWalksTheFocusOrderAndWraps) {
    withGuideOpen(server.url(), [&](GuideWindow* window) {
        Controls c = controlsOf(window);
        auto press = [](Qt::Key key, Qt::KeyboardModifiers mods = {}) {
            QTest::keyClick(QApplication::focusWidget(), key, mods);
        };
        // Cover hidden: only the two buttons take part.
        EXPECT_TRUE(hasFocusIn(c.webToggle));
        press(Qt::Key_Tab);
        EXPECT_TRUE(hasFocusIn(c.pictureToggle));
        press(Qt::Key_Tab);
        EXPECT_TRUE(hasFocusIn(c.webToggle));
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(hasFocusIn(c.pictureToggle));

        // Cover shown: the web view joins, and Tab leaves it again. The web view has a window of
        // its own, and the keyboard passes between the two windows through the X server.
        auto focusReaches = [](QWidget* widget) {
            return QTest::qWaitFor([&] { return hasFocusIn(widget); }, 5000);
        };
        QTest::keyClick(c.pictureToggle, Qt::Key_Space); // shows the picture, keeps the focus
        EXPECT_TRUE(c.picture->isVisible());
        EXPECT_TRUE(hasFocusIn(c.pictureToggle));
        QTest::mouseClick(c.webToggle, Qt::LeftButton, {}, centreOf(c.webToggle));
        ASSERT_TRUE(c.cover->isVisible());
        press(Qt::Key_Tab);
        EXPECT_TRUE(focusReaches(c.pictureToggle)) << "pictureToggle";
        press(Qt::Key_Tab);
        EXPECT_TRUE(focusReaches(c.view)) << "view";
        press(Qt::Key_Tab);
        EXPECT_TRUE(focusReaches(c.webToggle)) << "webToggle";
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(focusReaches(c.view)) << "view";
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(focusReaches(c.pictureToggle)) << "pictureToggle";
        // Enter does nothing of the window's own.
        press(Qt::Key_Return);
        EXPECT_TRUE(hasFocusIn(c.pictureToggle));
        EXPECT_TRUE(c.cover->isVisible());
        EXPECT_TRUE(c.picture->isVisible());
    });
}

// Keys from the real keyboard (through the X server, as xdotool sends them): Tab moves the
// keyboard into the web view, whose window then receives the keys, and Tab brings it back to the
// window's buttons, where Space and Esc work again. The web view has a window of its own, and
// the keyboard moves between the two.
TEST_F(GuideControls, RealKeyboardEntersTheWebViewAndComesBack) {
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool";
    auto xdotool = [](const QString& key) {
        EXPECT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), key}), 0);
    };
    withGuideOpen(server.url(), [&](GuideWindow* window) {
        Controls c = controlsOf(window);
        QTest::mouseClick(c.webToggle, Qt::LeftButton, {}, centreOf(c.webToggle));
        ASSERT_TRUE(c.cover->isVisible());
        xdotool(QStringLiteral("Tab"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return hasFocusIn(c.pictureToggle); }))
            << "hasFocusIn(pictureToggle)";
        xdotool(QStringLiteral("Tab"));
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return hasFocusIn(c.view) &&
                   QGuiApplication::focusWindow() == c.view->window()->windowHandle();
        })) << "the web view and its window have the keyboard";
        xdotool(QStringLiteral("Tab"));
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return hasFocusIn(c.webToggle) &&
                   QGuiApplication::focusWindow() == window->windowHandle();
        })) << "the web panel toggle and the guide window have the keyboard";
        xdotool(QStringLiteral("space")); // the toggle hides the cover panel
        EXPECT_TRUE(QTest::qWaitFor([&] { return !c.cover->isVisible(); })) << "cover hidden";
        QPointer<GuideWindow> guard = window;
        xdotool(QStringLiteral("Escape"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !guard; })) << "closed by Esc";
    });
}

} // namespace

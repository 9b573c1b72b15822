// Opening and closing the guide window: modality, fresh state, toggles, keys, taskbar.
#include "guide_test_support.h"
#include "loopback_server.h"
#include "tests/support/quiet_period.h"
#include "ui/widgets/super_button.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

using namespace tovaline;
using namespace tovaline::test;

namespace {

class GuideOpening : public ::testing::Test {
  protected:
    void SetUp() override {
        server.setPage(QStringLiteral("/service/imei"),
                       "<html><body style='background:#80c0ff'>imei</body></html>");
    }
    void TearDown() override {
        // Nothing may be left on screen; the hidden owner is never shown.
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

// A plain top-level window standing in for the query window.
struct CallerWindow : QWidget {
    CallerWindow() {
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit;
        button = new QPushButton(QStringLiteral("open"));
        layout->addWidget(edit);
        layout->addWidget(button);
        setWindowTitle(QStringLiteral("caller"));
        resize(200, 100);
    }
    QLineEdit* edit;
    QPushButton* button;
};

TEST_F(GuideOpening, DisablesTheCallerAndGivesItBackWithItsFocus) {
    CallerWindow caller;
    caller.show();
    caller.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&caller));
    caller.button->setFocus();

    withGuideOpen(server.url(), [&](GuideWindow* window) {
        EXPECT_FALSE(caller.isEnabled());
        EXPECT_EQ(QApplication::activeWindow(), window);
        EXPECT_TRUE(hasFocusIn(controlsOf(window).webToggle));
        // Keys and clicks reach nothing in the caller.
        QTest::keyClicks(caller.edit, QStringLiteral("abc"));
        QTest::mouseClick(caller.edit, Qt::LeftButton);
        EXPECT_TRUE(caller.edit->text().isEmpty());
        EXPECT_TRUE(window->isVisible());
        // Activating the caller brings the guide window forward instead.
        caller.activateWindow();
        quietPeriod(200); // the caller must not stay active
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }))
            << "QApplication::activeWindow() == window";
    });

    EXPECT_TRUE(caller.isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &caller; }))
        << "QApplication::activeWindow() == &caller";
    EXPECT_EQ(QApplication::focusWidget(), caller.button);
    QTest::keyClicks(caller.edit, QStringLiteral("abc"));
    EXPECT_EQ(caller.edit->text(), QStringLiteral("abc"));
}

TEST_F(GuideOpening, AWindowDisabledBeforehandStaysDisabled) {
    QWidget disabledOne;
    disabledOne.setEnabled(false);
    disabledOne.show();
    withGuideOpen(server.url(), [&](GuideWindow*) { EXPECT_FALSE(disabledOne.isEnabled()); });
    EXPECT_FALSE(disabledOne.isEnabled());
}

TEST_F(GuideOpening, EveryOpeningStartsFresh) {
    QPointer<GuideWindow> first;
    withGuideOpen(server.url(), [&](GuideWindow* window) {
        first = window;
        Controls c = controlsOf(window);
        QTest::mouseClick(c.webToggle, Qt::LeftButton, {}, centreOf(c.webToggle));
        QTest::mouseClick(c.pictureToggle, Qt::LeftButton, {}, centreOf(c.pictureToggle));
        EXPECT_TRUE(c.cover->isVisible());
        EXPECT_TRUE(c.picture->isVisible());
    });
    EXPECT_FALSE(first) << "closing deletes the window";
    const int loadsAfterFirst = server.requests(QStringLiteral("/service/imei"));

    withGuideOpen(server.url(), [&](GuideWindow* window) {
        Controls c = controlsOf(window);
        EXPECT_FALSE(c.cover->isVisible());
        EXPECT_FALSE(c.picture->isVisible());
        EXPECT_TRUE(hasFocusIn(c.webToggle));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return server.requests(QStringLiteral("/service/imei")) > loadsAfterFirst; }));
    });
}

TEST_F(GuideOpening, OpeningWhileOpenBringsTheWindowForward) {
    withGuideOpen(server.url(), [&](GuideWindow* window) {
        window->showMinimized();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->isMinimized(); }))
            << "window->isMinimized()";
        runGuideWindow(server.url(), GuidePictures::builtIn(),
                       &createGuideWebView); // returns at once
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isMinimized(); }))
            << "!window->isMinimized()";
        EXPECT_EQ(openGuideWindowWidget(), window);
    });
}

// The pair (cover shown, picture shown) through all four states, by clicks at the buttons'
// centres; whatever the state, both buttons are what lies under their centres.
TEST_F(GuideOpening, TogglesWalkThroughAllFourStates) {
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
    const char* focused;
};

class GuideEsc : public GuideOpening, public ::testing::WithParamInterface<EscCase> {};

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
                         ::testing::Values(EscCase{"小米搜索按钮2"}, EscCase{"设备按钮3"},
                                           EscCase{"超文本浏览框1"}));

TEST_F(GuideOpening, TabWalksTheFocusOrderAndWraps) {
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
TEST_F(GuideOpening, RealKeyboardEntersTheWebViewAndComesBack) {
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

QList<xcb_atom_t> atomsOf(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                          xcb_atom_t type) {
    QList<xcb_atom_t> atoms;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 64), nullptr);
    if (reply) {
        auto* values = static_cast<xcb_atom_t*>(xcb_get_property_value(reply));
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            atoms << values[i];
        std::free(reply);
    }
    return atoms;
}

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// What the window manager records for the window: skip-taskbar; transient for the hidden owner,
// not for the caller; minimising allowed, maximising not (openbox still draws the button).
TEST_F(GuideOpening, StaysOffTheTaskbarAndCannotBeMaximised) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        GTEST_SKIP() << "needs X11";
    xcb_connection_t* connection = x11->connection();
    const xcb_atom_t state = atomNamed(connection, "_NET_WM_STATE");
    const xcb_atom_t skip = atomNamed(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    CallerWindow caller;
    caller.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&caller));
    withGuideOpen(server.url(), [&](GuideWindow* window) {
        // The window manager writes the state once it manages the window.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return atomsOf(connection, xcb_window_t(window->winId()), state, XCB_ATOM_ATOM)
                .contains(skip);
        }));
        EXPECT_FALSE(
            atomsOf(connection, xcb_window_t(caller.winId()), state, XCB_ATOM_ATOM).contains(skip));
        const QList<xcb_atom_t> transientFor = atomsOf(connection, xcb_window_t(window->winId()),
                                                       XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
        ASSERT_EQ(transientFor.size(), 1);
        EXPECT_NE(transientFor[0], xcb_window_t(caller.winId()));
        EXPECT_EQ(transientFor[0], xcb_window_t(window->parentWidget()->winId()));
        EXPECT_FALSE(window->parentWidget()->isVisible());
        const xcb_atom_t allowedActions = atomNamed(connection, "_NET_WM_ALLOWED_ACTIONS");
        const auto allowedNow = [&] {
            return atomsOf(connection, xcb_window_t(window->winId()), allowedActions,
                           XCB_ATOM_ATOM);
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return !allowedNow().isEmpty(); }));
        const QList<xcb_atom_t> allowed = allowedNow();
        EXPECT_TRUE(allowed.contains(atomNamed(connection, "_NET_WM_ACTION_MINIMIZE")));
        EXPECT_TRUE(allowed.contains(atomNamed(connection, "_NET_WM_ACTION_CLOSE")));
        EXPECT_FALSE(allowed.contains(atomNamed(connection, "_NET_WM_ACTION_MAXIMIZE_HORZ")));
        EXPECT_FALSE(allowed.contains(atomNamed(connection, "_NET_WM_ACTION_MAXIMIZE_VERT")));
        EXPECT_FALSE(allowed.contains(atomNamed(connection, "_NET_WM_ACTION_RESIZE")));
    });
}

} // namespace

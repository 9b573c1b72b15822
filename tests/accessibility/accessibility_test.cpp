// What a screen reader finds in the two windows: every control answers
// QAccessible::queryAccessibleInterface with the right role and a Chinese name, buttons offer
// the press action (and pressing through it works), and a lookup announces its result.

#include "ui/guide/guide_window.h"
#include "ui/query/query_window.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace {

using tovaline::GuidePictures;
using tovaline::GuideWindow;
using tovaline::QueryWindow;

enum class Window { Query, Guide };

struct Control {
    Window window;
    const char* formName;
    QAccessible::Role role;
    const char* name;
};

void PrintTo(const Control& control, std::ostream* out) {
    *out << control.formName;
}

// Names are the controls' Chinese roles as a user would call them.
const Control kControls[] = {
    {Window::Query, "联系作者按钮2", QAccessible::Button, "通过串号查询"},
    {Window::Query, "设备按钮2", QAccessible::Button, "设备型号示意图"},
    {Window::Query, "联系作者按钮1", QAccessible::Button, "联系作者 QQ"},
    {Window::Query, "清空按钮1", QAccessible::Button, "清空"},
    {Window::Query, "小米设备型号编辑框", QAccessible::EditableText, "查询结果"},
    {Window::Query, "小米型号1", QAccessible::EditableText, "型号目录"},
    {Window::Query, "小米搜索按钮1", QAccessible::Button, "搜索"},
    {Window::Query, "小米搜索编辑框1", QAccessible::EditableText, "搜索框"},

    {Window::Guide, "串号图片框", QAccessible::Graphic, "获取串号的方法"},
    {Window::Guide, "设备按钮3", QAccessible::Button, "设备型号示意图"},
    {Window::Guide, "小米搜索按钮2", QAccessible::Button, "通过串号查询"},
    {Window::Guide, "顶部遮挡", QAccessible::Client, "串号查询"},
    {Window::Guide, "外形框1", QAccessible::Client, "串号查询网页"},
    {Window::Guide, "超文本浏览框1", QAccessible::Client, "小米串号查询网页"},
    {Window::Guide, "图片框1", QAccessible::Graphic, "设备型号的位置"},
    {Window::Guide, "标签1", QAccessible::StaticText, "设备型号查看方法"},
};

// Both windows, built once for all tests: the guide window with its real web view (on a blank
// page, so nothing goes to the network).
class Windows {
  public:
    static Windows& get() {
        if (!instance) {
            instance = new Windows;
            // The guide window builds its web view once it is on screen.
            instance->guide->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(instance->guide));
            EXPECT_TRUE(QTest::qWaitFor([] { return instance->guide->webView() != nullptr; }));
        }
        return *instance;
    }
    static void destroy() {
        if (instance)
            delete instance->guide.data();
        delete instance;
        instance = nullptr;
    }
    QWidget* window(Window which) const {
        return which == Window::Query ? static_cast<QWidget*>(query.get()) : guide.data();
    }

    std::unique_ptr<QueryWindow> query = std::make_unique<QueryWindow>();
    QPointer<GuideWindow> guide =
        new GuideWindow(QUrl(QStringLiteral("about:blank")), GuidePictures::builtIn(),
                        &tovaline::createGuideWebView);

  private:
    static inline Windows* instance = nullptr;
};

QWidget* findControl(Window which, const char* formName) {
    QWidget* window = Windows::get().window(which);
    if (!window)
        return nullptr;
    const QString name = QString::fromUtf8(formName);
    QWidget* found = window->findChild<QWidget*>(name);
    // The page's window lies inside the guide window's web frame but is no child widget of it.
    auto* guide = qobject_cast<GuideWindow*>(window);
    if (!found && guide && guide->webView()) {
        QWidget* page = guide->webView()->window();
        found = page->objectName() == name ? page : page->findChild<QWidget*>(name);
    }
    return found;
}

class ControlAccessibility : public testing::TestWithParam<Control> {};

TEST_P(ControlAccessibility, RoleNameAndActions) {
    const Control& expected = GetParam();
    QWidget* control = findControl(expected.window, expected.formName);
    ASSERT_NE(control, nullptr) << "no control named " << expected.formName;

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(face, nullptr);
    ASSERT_TRUE(face->isValid());
    EXPECT_EQ(face->object(), control);
    EXPECT_EQ(face->role(), expected.role) << "role " << face->role();
    EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8(expected.name));

    // Reachable from its window: a reader walking the tree finds it.
    QAccessibleInterface* parent = face->parent();
    ASSERT_NE(parent, nullptr);
    EXPECT_GE(parent->indexOfChild(face), 0);

    if (expected.role == QAccessible::Button) {
        ASSERT_NE(face->actionInterface(), nullptr);
        EXPECT_TRUE(face->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
        EXPECT_TRUE(qobject_cast<QAbstractButton*>(control)) << "a button readers can press";
    }
    if (expected.role == QAccessible::EditableText) {
        EXPECT_NE(face->textInterface(), nullptr) << "readers cannot read its text";
    }
}

INSTANTIATE_TEST_SUITE_P(BothWindows, ControlAccessibility, testing::ValuesIn(kControls),
                         [](const testing::TestParamInfo<Control>& test) {
                             return std::to_string(test.index);
                         });

// Controls the window builds itself; the inner parts of Qt's composite widgets (scroll area
// viewports and bars, the web view's render widget) are represented by their owner.
std::vector<QWidget*> ownControls(QWidget* window) {
    std::vector<QWidget*> controls;
    for (QWidget* child : window->findChildren<QWidget*>()) {
        bool inner = child->objectName().startsWith(QLatin1String("qt_"));
        for (QWidget* up = child->parentWidget(); up && up != window; up = up->parentWidget())
            inner = inner || qobject_cast<QAbstractScrollArea*>(up) ||
                    qobject_cast<QLineEdit*>(up) || qobject_cast<QWebEngineView*>(up);
        if (!inner)
            controls.push_back(child);
    }
    return controls;
}

// Controls beyond the form's (containers the implementation adds, such as the web view's
// native window host) are not in the table, but a reader meets them too: each needs a name.
TEST(Accessibility, EveryControlOfBothWindowsIsNamed) {
    for (Window which : {Window::Query, Window::Guide}) {
        QWidget* window = Windows::get().window(which);
        ASSERT_NE(window, nullptr);
        for (QWidget* control : ownControls(window)) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
            ASSERT_NE(face, nullptr);
            EXPECT_FALSE(face->text(QAccessible::Name).trimmed().isEmpty())
                << "control without an accessible name: " << control->metaObject()->className()
                << " \"" << control->objectName().toStdString() << "\"";
        }
    }
}

TEST(Accessibility, WindowsAreNamedByTheirCaptions) {
    // Screen readers announce a window (and its title) when it becomes active only if it
    // presents itself as a window or dialog, not as a plain client area.
    const struct {
        Window window;
        QAccessible::Role role;
    } windows[] = {{Window::Query, QAccessible::Window}, {Window::Guide, QAccessible::Dialog}};
    for (const auto& expected : windows) {
        QWidget* window = Windows::get().window(expected.window);
        ASSERT_NE(window, nullptr);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), expected.role) << window->windowTitle().toStdString();
        EXPECT_EQ(face->text(QAccessible::Name), window->windowTitle());
    }
}

TEST(Accessibility, PressActionPressesTheButton) {
    // The guide window's toggles change only what the window shows, so pressing them through
    // the accessibility interface is safe here; each press must toggle its panel.
    const struct {
        const char* button;
        const char* panel;
    } toggles[] = {{"小米搜索按钮2", "顶部遮挡"}, {"设备按钮3", "串号图片框"}};
    for (const auto& toggle : toggles) {
        QWidget* button = findControl(Window::Guide, toggle.button);
        QWidget* panel = findControl(Window::Guide, toggle.panel);
        ASSERT_TRUE(button && panel);
        const bool hiddenBefore = panel->isHidden();
        // A press through the interface is an animated click: the click comes on release.
        QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel->isHidden() != hiddenBefore; }, 2000))
            << toggle.button;
        QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel->isHidden() == hiddenBefore; }, 2000))
            << toggle.button;
    }
}

std::vector<QAccessible::Event> g_resultBoxEvents;
QObject* g_resultBox = nullptr;

void recordResultBoxEvent(QAccessibleEvent* event) {
    if (event->object() == g_resultBox)
        g_resultBoxEvents.push_back(event->type());
}

TEST(Accessibility, LookupAnnouncesItsResult) {
    QueryWindow* window = Windows::get().query.get();
    auto* searchBox = qobject_cast<QLineEdit*>(findControl(Window::Query, "小米搜索编辑框1"));
    g_resultBox = findControl(Window::Query, "小米设备型号编辑框");
    ASSERT_TRUE(searchBox && g_resultBox);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 10000));

    // Qt passes accessibility events on only while assistive technology listens: here the
    // accessibility bus that with-a11y-bus.sh starts.
    if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000))
        GTEST_SKIP() << "no accessibility bus (dbus-run-session and at-spi2-core are needed)";
    g_resultBoxEvents.clear();
    const auto previous = QAccessible::installUpdateHandler(recordResultBoxEvent);
    searchBox->setFocus();
    searchBox->setText(QStringLiteral("2013022"));
    QTest::keyClick(searchBox, Qt::Key_Return);
    QAccessible::installUpdateHandler(previous);
    window->hide();

    QAccessibleTextInterface* text =
        QAccessible::queryAccessibleInterface(g_resultBox)->textInterface();
    const QString result = text->text(0, text->characterCount());
    EXPECT_TRUE(result.contains(QStringLiteral("红米移动3G版"))) << result.toStdString();
    bool announced = false;
    for (QAccessible::Event type : g_resultBoxEvents)
        announced = announced || type == QAccessible::TextUpdated ||
                    type == QAccessible::TextInserted || type == QAccessible::ValueChanged ||
                    type == QAccessible::NameChanged || type == QAccessible::Alert;
    EXPECT_TRUE(announced) << "the result box told assistive technology nothing";
}

// The windows are gone before the application is. (The web engine is prepared by the guide's
// web view factory before its first view, as in the guide's process.)
class WebEngineAndWindows : public testing::Environment {
  public:
    void TearDown() override { Windows::destroy(); }
};

[[maybe_unused]] testing::Environment* const webEngineAndWindows =
    testing::AddGlobalTestEnvironment(new WebEngineAndWindows);

} // namespace

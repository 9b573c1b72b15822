// The shell in-process: the run-time error report box, the blocked handlers, the exit
// routines, memory that cannot be had, and what the start-up leaves out. Each case runs in a
// death test's child, which builds its own application object.

#include "app/desktop/exit_routines.h"
#include "app/desktop/fatal_report.h"
#include "app/desktop/shell.h"
#include "catalogue/runtime_error.h"
#include "catalogue/texts.h"
#include "ui/query/query_window.h"
#include "ui/widgets/byte_text_edit.h"
#include "ui/widgets/super_button.h"

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace tovaline::test {
namespace {

using ::testing::AllOf;
using ::testing::ExitedWithCode;
using ::testing::HasSubstr;
using ::testing::Not;

// Flushes at once because the death-test matchers read the child's stderr, and the child may exit
// before a buffered write would reach it.
void say(const QString& text) {
    std::fputs(text.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// Registered in the error cases; its message must never appear, so ending through an error report
// skips the registered exit routines.
void routineThatMustNotRun() {
    say(QStringLiteral("exit routine ran"));
}

// Writes what the report box shows, then presses OK.
void acceptTheReportBox(std::function<void()> whileShown = {}) {
    // The report box is modal and holds the caller, so a heap timer polls every 20 ms instead; the
    // first tick that finds a visible message box as the active modal widget stops the timer and
    // handles it exactly once.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, whileShown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        timer->stop();
        // Caption, icon, buttons and owner go on one line so a single substring match checks all
        // four.
        say(QStringLiteral("caption=%1|icon=%2|buttons=%3|owner=%4")
                .arg(box->windowTitle())
                .arg(box->icon() == QMessageBox::Critical ? "critical" : "other")
                .arg(box->standardButtons() == QMessageBox::Ok ? "ok" : "other")
                .arg(box->parentWidget() ? "yes" : "none"));
        say(QStringLiteral("text=") + box->text());
        say(QStringLiteral("ok=") + box->button(QMessageBox::Ok)->text());
        if (whileShown)
            whileShown();
        box->button(QMessageBox::Ok)->click();
    });
    timer->start(20);
}

// Kept at namespace scope because QApplication requires argc and argv to stay valid for its whole
// lifetime.
int argc = 1;
char programName[] = "desktop_program_tests";
char* argv[] = {programName, nullptr};

// Shows an active query window, then raises a runtime error while the report box may be shown; the
// probe runs while the box is up and reports whether the window's handlers could still act.
void runReportedWithTheWindowOpen(int code, std::string_view message) {
    QApplication application(argc, argv);
    installQtTranslations();
    installFatalReporter();
    setReportBoxAvailable(true);
    registerExitRoutine(&routineThatMustNotRun);
    auto* window = new QueryWindow;
    window->show();
    if (!QTest::qWaitForWindowActive(window))
        say(QStringLiteral("window not active"));
    auto* searchButton = window->findChild<SuperButton*>(QStringLiteral("小米搜索按钮1"));
    auto* resultBox = window->findChild<ByteTextEdit*>(QStringLiteral("小米设备型号编辑框"));
    acceptTheReportBox([=] {
        // Straight to the controls, past Qt's modality: only the blocking stops them.
        const QPoint centre = searchButton->rect().center();
        // The events go straight to the widgets, past Qt's modal filtering, so only the program's
        // own blocking of handlers can stop the click and the close.
        QMouseEvent press(QEvent::MouseButtonPress, centre, searchButton->mapToGlobal(centre),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, searchButton->mapToGlobal(centre),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(searchButton, &press);
        QApplication::sendEvent(searchButton, &release);
        QCloseEvent close;
        QApplication::sendEvent(window, &close);
        // An empty result box shows the search handler did not run; a still-visible window shows
        // the close was refused.
        const bool untouched = resultBox->toPlainText().isEmpty() && window->isVisible();
        say(untouched ? QStringLiteral("window untouched") : QStringLiteral("a handler ran"));
    });
    raiseRuntimeError(code, message);
}

TEST(ErrorReport, ShowsTheBoxBlocksTheWindowAndEndsWithStatus255) {
    EXPECT_EXIT(
        runReportedWithTheWindowOpen(1, text::kIndexTooLargeMessage), ExitedWithCode(255),
        AllOf(HasSubstr("caption=错误|icon=critical|buttons=ok|owner=none"),
              HasSubstr(
                  "text=运行时出错!\n\n错误代码：1\n\n错误信息：数组成员引用下标超出定义范围\n"),
              HasSubstr("ok=确定"), HasSubstr("window untouched"),
              Not(HasSubstr("exit routine ran"))));
}

TEST(ErrorReport, WithCodeZeroAndNoMessageShowsOnlyTheHead) {
    EXPECT_EXIT(runReportedWithTheWindowOpen(0, {}), ExitedWithCode(255),
                AllOf(HasSubstr("text=运行时出错!\n\n\n"), Not(HasSubstr("错误代码"))));
}

TEST(ErrorReport, BeforeTheApplicationExistsGoesToStandardError) {
    EXPECT_EXIT(
        {
            installFatalReporter();
            raiseRuntimeError(4, text::kIndexTooSmallMessage);
        },
        ExitedWithCode(255),
        HasSubstr("运行时出错!\n\n错误代码：4\n\n错误信息：数组成员引用下标必须大于等于1\n"));
}

// Asks for 2^46 bytes, which is 70368744177664; volatile keeps the compiler from folding or
// dropping the request, and the report must name that exact byte count.
TEST(ErrorReport, MemoryThatCannotBeHadIsReportedWithItsSize) {
    EXPECT_EXIT(
        {
            QApplication application(argc, argv);
            installFatalReporter();
            setReportBoxAvailable(true);
            acceptTheReportBox();
            volatile std::size_t huge = std::size_t(1) << 46; // 64 TiB
            char* memory = new char[huge];
            say(QStringLiteral("allocated %1").arg(quintptr(memory)));
        },
        ExitedWithCode(255),
        HasSubstr("text=运行时出错!\n\n错误信息：分配 70368744177664 字节内存失败!\n"));
}

// Runs inside the program's own start-up, once its loop runs: what is loaded, then closes the
// window as the user would.
void inspectAndClose() {
    // Waits 300 ms so the event loop is running and the start-up window is shown, then reports
    // OpenGL sharing, whether the web engine is mapped and the visible windows' titles before
    // closing every top-level window.
    QTimer::singleShot(300, [] {
        say(QOpenGLContext::globalShareContext() ? QStringLiteral("share context: created")
                                                 : QStringLiteral("share context: none"));
        say(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)
                ? QStringLiteral("sharing: on")
                : QStringLiteral("sharing: off"));
        std::ifstream maps("/proc/self/maps");
        std::stringstream mapped;
        mapped << maps.rdbuf();
        say(mapped.str().find("libQt6WebEngine") == std::string::npos
                ? QStringLiteral("web engine: absent")
                : QStringLiteral("web engine: loaded"));
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                say(QStringLiteral("window: ") + window->windowTitle());
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
    });
}

void cleanUpForTheTest() {
    say(QStringLiteral("exit routine ran"));
}

// qAddPreRoutine runs inspectAndClose when runDesktop constructs its application; closing the
// window must then end the run with 0 after the registered exit routine runs.
TEST(Shell, StartsWithoutOpenGlOrWebEngineAndRunsTheExitRoutinesOnClose) {
    EXPECT_EXIT(
        {
            qAddPreRoutine(&inspectAndClose);
            registerExitRoutine(&cleanUpForTheTest);
            std::exit(runDesktop(programName, {}));
        },
        ExitedWithCode(0),
        AllOf(HasSubstr("share context: none"), HasSubstr("sharing: off"),
              HasSubstr("web engine: absent"), HasSubstr("window: Tovaline4.0"),
              HasSubstr("exit routine ran")));
}

// Each routine appends its own digit, so the final number records both the count and the order of
// calls: countCall then anotherRoutine gives 12.
int calls = 0;
void countCall() {
    calls = calls * 10 + 1;
}
void anotherRoutine() {
    calls = calls * 10 + 2;
}

// A second registration of countCall is ignored, so one run gives 12, not 121; a second run adds
// nothing, and a routine discarded before running never adds its digit.
TEST(ExitRoutines, RunOnceInRegistrationOrderAndRegisteringTwiceAddsNothing) {
    calls = 0;
    registerExitRoutine(&countCall);
    registerExitRoutine(&anotherRoutine);
    registerExitRoutine(&countCall);
    runExitRoutines();
    EXPECT_EQ(calls, 12);
    runExitRoutines(); // the list was emptied
    EXPECT_EQ(calls, 12);
    registerExitRoutine(&countCall);
    discardExitRoutines();
    runExitRoutines();
    EXPECT_EQ(calls, 12);
}

} // namespace
} // namespace tovaline::test

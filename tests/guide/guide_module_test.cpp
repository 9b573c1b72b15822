// The guide window through the program's own road: the launcher loads the module on the first
// opening. This executable does not link Qt WebEngine, as the program does not.
#include "loopback_server.h"
#include "ui/guide/guide_launcher.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QOpenGLContext>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

QT_BEGIN_NAMESPACE
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

namespace {

bool webEngineMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngine");
}

QWidget* shownGuideWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("tovaline::GuideWindow") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Opens the guide window through the launcher and, once it shows, hands it to `whileOpen`, then
// closes it; returns whether the window was seen.
bool openThroughLauncher(const QUrl& address, const std::function<void(QWidget*)>& whileOpen) {
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QPointer<QWidget> window = shownGuideWindow();
        if (!window || seen)
            return;
        seen = true;
        poll.stop();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        whileOpen(window);
        if (window)
            window->close();
    });
    poll.start(20);
    QTimer::singleShot(60'000, [] {
        if (QWidget* window = shownGuideWindow())
            window->close();
    });
    tovaline::openGuideWindow(address);
    return seen;
}

// ctest runs every test in a process of its own, so this one sees the process as the program
// has it before the first opening.
TEST(GuideModule, LoadsOnFirstOpeningAndOpensTheWindow) {
    EXPECT_FALSE(webEngineMapped()) << "nothing loads Qt WebEngine before the guide is opened";
    EXPECT_EQ(qt_gl_global_share_context(), nullptr);

    LoopbackServer server;
    server.setPage(QStringLiteral("/service/imei"), "<html><body>imei</body></html>");
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        const bool seen = openThroughLauncher(server.url(), [&](QWidget* window) {
            // Qt WebEngine is loaded and set up just after the window's first frame.
            EXPECT_TRUE(QTest::qWaitFor([] { return webEngineMapped(); })) << "webEngineMapped()";
            EXPECT_TRUE(QTest::qWaitFor([] { return qt_gl_global_share_context() != nullptr; }));
            EXPECT_EQ(window->windowTitle(),
                      QStringLiteral("小米设备型号查看方法--非官方数据，仅供参考！"));
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return server.requests(QStringLiteral("/service/imei")) == opening; },
                15000));
        });
        EXPECT_TRUE(seen);
        EXPECT_EQ(shownGuideWindow(), nullptr);
    }
}

TEST(GuideModule, LookupAddressIsTheMakersHttpsPage) {
    const QUrl address = tovaline::imeiLookupAddress();
    EXPECT_EQ(address.scheme(), QStringLiteral("https"));
    EXPECT_EQ(address.path(), QStringLiteral("/service/imei"));
    EXPECT_TRUE(address.host().endsWith(QStringLiteral("mi.com")));
}

// Runs in a child process whose home and XDG folders are an empty temporary folder.
TEST(GuideModuleChild, DISABLED_OpensThePage) {
    LoopbackServer server;
    server.setPage(QStringLiteral("/service/imei"),
                   "<html><body><script>localStorage.setItem('k','v');"
                   "document.cookie='c=1; max-age=99999';</script>imei</body></html>");
    const bool seen = openThroughLauncher(server.url(), [&](QWidget* window) {
        // Show the page, so that it is drawn too.
        for (QWidget* child : window->findChildren<QWidget*>()) {
            if (child->objectName() == QStringLiteral("小米搜索按钮2"))
                QTest::mouseClick(child, Qt::LeftButton, {}, child->rect().center());
        }
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return server.requests(QStringLiteral("/service/imei")) == 1; }, 15000));
        QTest::qWait(1500);
    });
    EXPECT_TRUE(seen);
}

// Runs in a copy of this program placed where no module is next to it.
TEST(GuideModuleChild, DISABLED_OpensNothingWithoutTheModule) {
    QElapsedTimer clock;
    clock.start();
    tovaline::openGuideWindow(QUrl(QStringLiteral("http://127.0.0.1:9/service/imei")));
    EXPECT_LT(clock.elapsed(), 5000);
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->isVisible());
    EXPECT_FALSE(webEngineMapped());
}

// Runs one disabled test of `program` (a copy of this test program) in a child process and
// expects it to pass without printing anything on stderr. Whatever Qt itself says about the
// session (XDG_RUNTIME_DIR) is not the guide's.
void expectChildPassesSilently(const QString& program, const char* test) {
    QProcess child;
    child.start(program, {QStringLiteral("--gtest_also_run_disabled_tests"),
                          QStringLiteral("--gtest_filter=") + QLatin1String(test)});
    ASSERT_TRUE(child.waitForFinished(60'000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    QStringList said;
    for (const QByteArray& line : child.readAllStandardError().split('\n'))
        if (!line.isEmpty() && !line.startsWith("QStandardPaths:"))
            said << QString::fromUtf8(line);
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
}

TEST(GuideModule, WithoutTheModuleOpeningDoesNothingAndSaysNothing) {
    QTemporaryDir place;
    ASSERT_TRUE(place.isValid());
    ASSERT_TRUE(QDir(place.path()).mkpath(QStringLiteral("bin")));
    const QString copy = place.filePath(QStringLiteral("bin/guide_module_test"));
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    expectChildPassesSilently(copy, "GuideModuleChild.DISABLED_OpensNothingWithoutTheModule");
}

// Runs in a copy of this program that has the guide module beside it but not the web module.
TEST(GuideModuleChild, DISABLED_WorksWithoutTheWebModule) {
    LoopbackServer server;
    server.setPage(QStringLiteral("/service/imei"), "<html><body>imei</body></html>");
    const bool seen = openThroughLauncher(server.url(), [&](QWidget* window) {
        QWidget* toggle = window->findChild<QWidget*>(QStringLiteral("小米搜索按钮2"));
        ASSERT_TRUE(toggle);
        QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
        QTest::qWait(1000);
        EXPECT_TRUE(window->findChild<QWidget*>(QStringLiteral("顶部遮挡"))->isVisible());
        EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("超文本浏览框1")), nullptr);
        EXPECT_FALSE(webEngineMapped());
        EXPECT_EQ(server.requests(QStringLiteral("/service/imei")), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    EXPECT_TRUE(seen);
    EXPECT_EQ(shownGuideWindow(), nullptr) << "Esc closed the window";
}

// Qt WebEngine is a module of its own beside the guide module; without it the guide window
// still opens and works, its cover panel blank, and nothing is said.
TEST(GuideModule, WithoutTheWebModuleTheWindowStillWorks) {
    QTemporaryDir place;
    ASSERT_TRUE(place.isValid());
    const QString moduleDir = place.filePath(QStringLiteral("bin/" TOVALINE_MODULE_DIR_FROM_BIN));
    ASSERT_TRUE(QDir().mkpath(moduleDir));
    const QString copy = place.filePath(QStringLiteral("bin/guide_module_test"));
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    ASSERT_TRUE(
        QFile::copy(QCoreApplication::applicationDirPath() +
                        QStringLiteral("/" TOVALINE_MODULE_DIR_FROM_BIN "/tovaline-guide.so"),
                    moduleDir + QStringLiteral("/tovaline-guide.so")));
    expectChildPassesSilently(copy, "GuideModuleChild.DISABLED_WorksWithoutTheWebModule");
}

TEST(GuideModule, WritesNothingUnderHome) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(name));
    environment.remove(QStringLiteral("QT_DISABLE_SHADER_DISK_CACHE"));
    environment.remove(QStringLiteral("MESA_SHADER_CACHE_DISABLE"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=GuideModuleChild.DISABLED_OpensThePage")});
    ASSERT_TRUE(child.waitForFinished(120'000));
    EXPECT_EQ(child.exitCode(), 0);

    QStringList written;
    QDirIterator it(home.path(),
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        written << it.next();
    EXPECT_TRUE(written.isEmpty()) << written.join(QLatin1Char('\n')).toStdString();
}

} // namespace

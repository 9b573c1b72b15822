// Saves pictures of the query window's main states, frame included, for the README:
//   scripts/with-display.sh build/<dir>/bin/query_screenshots docs/screenshots
// Not a test: run by hand after changing how the window looks, then look at the pictures.

#include "ui/query/query_window.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/search_box.h"
#include "ui/widgets/super_button.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

// A picture taken before the window is ready would show the wrong state; say so.
void check(bool ready, const char* what) {
    if (!ready)
        qWarning("query_screenshots: %s", what);
}

using tovaline::QueryWindow;

QString outputDir;

void save(const QString& name, QRect area) {
    QTest::qWait(300); // let the window manager and the window finish drawing
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(),
                                                                      area.width(), area.height());
    const QString path = QDir(outputDir).filePath(name);
    std::printf("%s %s\n", qPrintable(path), shot.save(path) ? "saved" : "NOT saved");
    std::fflush(stdout);
}

QRect around(const QRect& rect) {
    return rect.adjusted(-8, -8, 8, 8);
}

tovaline::SearchBox* replaceSearchText(QueryWindow& window, const QString& text) {
    auto* box = window.findChild<tovaline::SearchBox*>(QStringLiteral("小米搜索编辑框1"));
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    return box;
}

void searchFor(QueryWindow& window, const QString& text) {
    QTest::keyClick(replaceSearchText(window, text), Qt::Key_Return);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    tovaline::installFontSubstitutions();
    outputDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(outputDir);

    QueryWindow window;
    window.show();
    window.activateWindow();
    check(QTest::qWaitForWindowActive(&window), "the window did not become active");
    check(QTest::qWaitFor([&] { return window.frameGeometry().height() == 63; }),
          "the window did not collapse");
    save(QStringLiteral("query-start.png"), around(window.frameGeometry()));

    searchFor(window, QStringLiteral("2013022"));
    check(QTest::qWaitFor([&] { return window.frameGeometry().height() == 215; }),
          "the window did not grow");
    save(QStringLiteral("query-found.png"), around(window.frameGeometry()));

    searchFor(window, QStringLiteral("2099999"));
    save(QStringLiteral("query-not-found.png"), around(window.frameGeometry()));

    // The empty search from the search button: the window keeps its height and shows the
    // prompt under the message box.
    replaceSearchText(window, QString());
    QTest::qWait(200);
    auto* button = window.findChild<tovaline::SuperButton*>(QStringLiteral("小米搜索按钮1"));
    QTimer::singleShot(0, [&] {
        check(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }),
              "no message box came up");
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        check(QTest::qWaitForWindowExposed(box), "the message box was not shown");
        box->move(window.frameGeometry().right() + 12, window.frameGeometry().top());
        QTest::qWait(300);
        save(QStringLiteral("query-empty-search.png"),
             around(window.frameGeometry().united(box->frameGeometry())));
        box->accept();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    return 0;
}

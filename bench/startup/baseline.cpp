// The least a Qt Widgets program can do to put a window of the query window's collapsed size
// on screen: the yardstick for the program's start-up time and memory.
#include <QApplication>
#include <QWidget>

int main(int /*argc*/, char** argv) {
    int argc = 1;
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tovaline baseline"));
    // 208 x 63 outside, under openbox's 1-pixel border and 20-pixel title bar.
    window.setFixedSize(206, 42);
    window.show();
    return QApplication::exec();
}

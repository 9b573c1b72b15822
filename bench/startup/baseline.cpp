// The least a Qt Widgets program can do to put a window of the query window's collapsed size
// on screen: the yardstick for the program's start-up time and memory.
//
//   startup_baseline          the bare window, which draws no text at all
//   startup_baseline text     the same window with a line edit and a label of Chinese text: what
//                             any window with Chinese text pays for fontconfig, FreeType and
//                             HarfBuzz and a CJK font
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    const bool withText = argc > 1 && std::strcmp(argv[1], "text") == 0;
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tovaline baseline"));
    // 208 x 63 outside, under openbox's 1-pixel border and 20-pixel title bar.
    window.setFixedSize(206, 42);
    if (withText) {
        auto* label = new QLabel(QStringLiteral("设备型号"), &window);
        label->setGeometry(4, 8, 64, 26);
        auto* edit = new QLineEdit(&window);
        edit->setGeometry(72, 8, 130, 26);
    }
    window.show();
    return QApplication::exec();
}

// Opens the guide window twice, as the guide's program does, and prints for each opening the
// milliseconds from creating the window to its first painted frame (the instructions view);
// `leftout` builds the same window without its web view.
#include "../../tests/guide/loopback_server.h"
#include "ui/widgets/fonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>

#include "ui/guide/guide_window.h"
#include "ui/guide/web_view_factory.h"

namespace {

// Watches for the first paint of the window's instructions panel; once that paint has been
// delivered (and the frame flushed to the screen in the same pass), stops the clock and closes
// the window.
class FirstFrame : public QObject {
  public:
    explicit FirstFrame(QElapsedTimer* clock) : clock_(clock) { qApp->installEventFilter(this); }
    qint64 elapsedNs = -1;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && elapsedNs < 0 && watched->isWidgetType() &&
            watched->objectName() == QStringLiteral("图片框1")) {
            auto* window = static_cast<QWidget*>(watched)->window();
            elapsedNs = 0;
            QTimer::singleShot(0, window, [this, window] {
                elapsedNs = clock_->nsecsElapsed();
                window->close();
            });
        }
        return false;
    }

  private:
    QElapsedTimer* clock_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tovaline::installFontSubstitutions(); // as the program does at start-up
    LoopbackServer server;
    server.setPage(QStringLiteral("/service/imei"),
                   "<html><body style='font:16px sans-serif'><h1>IMEI</h1><input></body></html>");
    const bool withWeb = !(argc > 1 && std::strcmp(argv[1], "leftout") == 0);
    for (int opening = 0; opening < 2; ++opening) {
        QElapsedTimer clock;
        FirstFrame frame(&clock);
        clock.start();
        QPointer<tovaline::GuideWindow> window =
            new tovaline::GuideWindow(server.url(), tovaline::GuidePictures::builtIn(),
                                      withWeb ? &tovaline::createGuideWebView : nullptr);
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
        window->raise();
        window->activateWindow();
        QEventLoop loop;
        QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
        std::printf("%s%.2f", opening ? " " : "", double(frame.elapsedNs) / 1e6);
    }
    std::printf("\n");
    return 0;
}

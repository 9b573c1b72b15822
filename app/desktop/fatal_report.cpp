/*
 * Ends the process after a run-time error. It first blocks input to every window, then shows a
 * critical message box or, when no box can be shown, writes the text to standard error, and
 * finally ends with status 255 without running exit routines or destructors. Blocking uses an
 * application-wide event filter that is created once and kept. The filter swallows input, focus,
 * activation, close and drag events for widgets and windows, and lets through only those of the
 * window passed to allow(). A nested report while the box is up skips the box and ends at once.
 */
#include "app/desktop/fatal_report.h"

#include "app/desktop/exit_routines.h"
#include "catalogue/encoding.h"
#include "catalogue/runtime_error.h"
#include "catalogue/texts.h"
#include "ui/widgets/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace tovaline {

namespace {

bool boxAvailable = false;

// Paint, resize and show events are not listed, so blocked windows keep repainting while the box
// is up.
bool isHandledEvent(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::FocusAboutToChange:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::Close:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// Application-wide filter: once installed it never goes away.
class HandlerBlocker : public QObject {
  public:
    void allow(QWidget* window) { allowed_ = window; }

  protected:
    // An event of the allowed window passes when it goes either to a widget whose top-level window
    // is that window, or to that window's own QWindow handle.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!isHandledEvent(event->type()))
            return false;
        if (allowed_) {
            if (auto* widget = qobject_cast<QWidget*>(watched);
                widget && widget->window() == allowed_)
                return false;
            if (auto* window = qobject_cast<QWindow*>(watched);
                window && window == allowed_->windowHandle())
                return false;
        }
        // A listed event sent to any other widget or window is eaten, while non-window objects
        // such as the application object still receive it.
        return qobject_cast<QWidget*>(watched) || qobject_cast<QWindow*>(watched);
    }

  private:
    // A QPointer, so once the report box is destroyed it reads null and no window is excepted any
    // more.
    QPointer<QWidget> allowed_;
};

HandlerBlocker* blocker = nullptr;

// Each '\r' directly followed by '\n' is dropped, so "a\r\nb" is written as "a\nb", while a lone
// '\r' is kept.
void writeToStandardError(const std::string& gbkBoxText) {
    std::string text = gbkToUtf8(gbkBoxText);
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            lines += text[i];
    std::fwrite(lines.data(), 1, lines.size(), stderr);
    std::fflush(stderr);
}

[[noreturn]] void endProcess() {
    discardExitRoutines();
    // Flushes every open C output stream, because _Exit need not flush them.
    std::fflush(nullptr);
    // Nothing of the program may run any more: no exit routines, no static destructors, no
    // Qt clean-up that could reach a handler. The system releases what the process holds.
    std::_Exit(255);
}

} // namespace

// Repeated calls only change the excepted window, since the filter is installed on the first call
// that finds an application object. Without one, only the flag is set.
void blockWindowHandlers(QWidget* except) {
    blockHandlers();
    if (!qApp)
        return;
    if (!blocker) {
        blocker = new HandlerBlocker;
        qApp->installEventFilter(blocker);
    }
    blocker->allow(except);
}

void setReportBoxAvailable(bool available) {
    boxAvailable = available;
}

void reportFatal(int /*code*/, const std::string& gbkBoxText) {
    // A second report while the first one's box is up (the box itself running out of memory,
    // say) only writes its text.
    static bool reporting = false;
    if (reporting) {
        std::fputs("运行时出错!\n", stderr);
        endProcess();
    }
    reporting = true;

    // Every window is blocked before the box exists, and the box is then let through, so the box's
    // event loop serves only the box.
    blockWindowHandlers();
    // The box needs a widget application, not a bare core application, and a primary screen.
    if (boxAvailable && qobject_cast<QApplication*>(QCoreApplication::instance()) &&
        QGuiApplication::primaryScreen()) {
        const QString text = QString::fromStdString(gbkToUtf8(gbkBoxText))
                                 .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QMessageBox box(QMessageBox::Critical,
                        QString::fromStdString(gbkToUtf8(text::kErrorCaption)), text,
                        QMessageBox::Ok);
        // Plain text, so that report text that looks like markup is shown exactly as written.
        box.setTextFormat(Qt::PlainText);
        fitCaption(box);
        blockWindowHandlers(&box);
        box.exec();
    } else {
        writeToStandardError(gbkBoxText);
    }
    endProcess();
}

void installFatalReporter() {
    setFatalReporter(&reportFatal);
}

} // namespace tovaline

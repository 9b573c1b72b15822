#pragma once

#include "ui/guide/guide_opening.h"
#include "ui/guide/guide_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace tovaline::test {

inline GuideWindow* openGuideWindowWidget() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* guide = qobject_cast<GuideWindow*>(widget); guide && guide->isVisible())
            return guide;
    }
    return nullptr;
}

// A control of the window by its form name; fails the test clearly when it is missing.
template <class T = QWidget> T* control(QWidget* window, const char* formName) {
    const QString name = QString::fromUtf8(formName);
    T* found = window->findChild<T*>(name);
    // The page's window lies inside the guide window's web frame but is no child widget of it.
    auto* guide = qobject_cast<GuideWindow*>(window);
    if (!found && guide && guide->webView()) {
        QWidget* page = guide->webView()->window();
        found = page->objectName() == name ? qobject_cast<T*>(page) : page->findChild<T*>(name);
    }
    if (!found)
        ADD_FAILURE() << "the window has no control " << formName;
    return found;
}

// Windows on screen other than those embedded in another one (the web view has a window of its
// own inside the guide window's web frame).
inline int shownTopLevelWindows() {
    int shown = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const bool embedded = widget->windowHandle() && widget->windowHandle()->parent();
        shown += widget->isVisible() && !embedded;
    }
    return shown;
}

// The web view is created just after the window's first frame.
inline bool waitForWebView(GuideWindow* window) {
    return QTest::qWaitFor([&] { return window->webView() != nullptr; }, 10000);
}

// Runs the opening operation on `address` and calls `whileOpen` from inside its loop, once the
// window is active. Closes the window afterwards unless `whileOpen` did; a watchdog closes it
// should a test get stuck. Returns once the opening operation has returned.
inline void withGuideOpen(const QUrl& address, const std::function<void(GuideWindow*)>& whileOpen,
                          const GuidePictures& pictures = GuidePictures::builtIn()) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
        QPointer<GuideWindow> window = openGuideWindowWidget();
        if (!window) {
            ADD_FAILURE() << "no guide window is shown";
            return;
        }
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        EXPECT_TRUE(waitForWebView(window));
        whileOpen(window);
        ran = true;
        if (window)
            window->close();
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        ADD_FAILURE() << "the guide window was still open after 90 s";
        if (GuideWindow* window = openGuideWindowWidget())
            window->close();
    });
    watchdog.start(90'000);
    runGuideWindow(address, pictures, &createGuideWebView);
    EXPECT_TRUE(ran);
}

// What the X server shows of `widget`'s client area: a real screenshot, not a rendering.
inline QImage screenshot(QWidget* widget) {
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, origin.x(), origin.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Runs a script in the page and waits for its answer.
inline QString runScript(QWebEnginePage* page, const QString& script) {
    QString result;
    bool answered = false;
    page->runJavaScript(script, [&](const QVariant& v) {
        result = v.toString();
        answered = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000)) << script.toStdString();
    return result;
}

inline QPoint centreOf(QWidget* widget) {
    return widget->rect().center();
}

} // namespace tovaline::test

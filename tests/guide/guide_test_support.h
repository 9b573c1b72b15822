#pragma once

#include "ui/guide/guide_window.h"
#include "ui/guide/web_view_factory.h"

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

// Opens a guide window on `address` as the guide's program does (modal, in front, active) and
// calls `whileOpen` once the window is active and has its web view. Closes the window afterwards
// unless `whileOpen` did, and returns once it has been deleted.
inline void withGuideOpen(const QUrl& address, const std::function<void(GuideWindow*)>& whileOpen,
                          const GuidePictures& pictures = GuidePictures::builtIn()) {
    QPointer<GuideWindow> window = new GuideWindow(address, pictures, &createGuideWebView);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->raise();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_TRUE(waitForWebView(window));
    whileOpen(window);
    if (window)
        window->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window; })) << "the closed window was not deleted";
    delete window.data();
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

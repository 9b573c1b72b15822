#include "ui/guide/guide_window.h"

#include "assets/pictures.h"
#include "ui/guide/picture_box.h"
#include "ui/guide/web_view_factory.h"
#include "ui/guide/window_manager_hints.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/outer_geometry.h"
#include "ui/widgets/super_button.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace tovaline {
namespace {

// Colours are written as the design gives them, 0x00BBGGRR.
QColor bgr(unsigned value) {
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QColor buttonFace() {
    return QApplication::palette().color(QPalette::Button);
}

SuperButton::Look pictureToggleLook() {
    SuperButton::Look look;
    look.caption = QStringLiteral("？");
    look.toolTip = QStringLiteral("设备型号示意图");
    look.font = pixelFont(QStringLiteral("微软雅黑"), 14, true);
    look.text = {bgr(0x0000FF), bgr(0x0000FF), bgr(0x0000FF)};
    look.background = {bgr(0xECECEC), bgr(0xC0C0C0), bgr(0xECECEC)};
    look.pressShift = {0, 2};
    return look;
}

SuperButton::Look webToggleLook(const GuidePictures& pictures) {
    SuperButton::Look look;
    look.caption = QStringLiteral("通过串号查询");
    look.toolTip = QStringLiteral("搜索");
    look.font = QApplication::font(); // the default dialog font
    look.text = {bgr(0xFF8800), bgr(0x0000FF), bgr(0xFF8800)};
    look.background = {buttonFace(), buttonFace(), buttonFace()};
    look.normalPicture = pictures.magnifierLight;
    look.hoverPicture = pictures.magnifierDark;
    look.whiteIsTransparent = true;
    look.pressShift = {1, 1};
    return look;
}

// Qt presents a top-level QWidget and a plain widget as client areas. Screen readers announce a
// window (and read its title) when it becomes active only if it presents itself as a window or
// dialog, and describe a picture only if it presents itself as one.
QAccessibleInterface* guideAccessible(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("tovaline::GuideWindow"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Dialog);
    if (className == QLatin1String("tovaline::PictureBox")) {
        auto* box = static_cast<PictureBox*>(object);
        return new QAccessibleWidget(box, box->hasPicture() ? QAccessible::Graphic
                                                            : QAccessible::Client);
    }
    return nullptr;
}

SuperButton::Look noticeButtonLook(const QString& caption) {
    SuperButton::Look look;
    look.caption = caption;
    look.font = QApplication::font();
    look.text = {bgr(0xFF8800), bgr(0x0000FF), bgr(0xFF8800)};
    look.background = {buttonFace(), buttonFace(), buttonFace()};
    look.pressShift = {1, 1};
    return look;
}

// On Wayland a child window is a subsurface, and one is shown only while its parent surface has
// content of its own. The web frame and the container are drawn into this window's surface and
// have none, so a page in a window of its own would never be seen there. On Wayland the page
// sits in the web frame itself and this window is composed with OpenGL once it is there; Qt
// builds the window again for that, but where a window appears is the compositor's choice on
// Wayland anyway, and it has no skip-taskbar state to lose.
bool pageHasOwnWindow() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

GuidePictures GuidePictures::builtIn() {
    // On a high-density screen the pictures come from their double-size artwork, so they are
    // not drawn by enlarging the pixels of the small ones.
    if (qApp->devicePixelRatio() > 1.0)
        return {pictures::imeiCard2x(), pictures::stickerPhotos2x(), pictures::magnifierLight2x(),
                pictures::magnifierDark2x(), pictures::applicationIcon()};
    return {pictures::imeiCard(), pictures::stickerPhotos(), pictures::magnifierLight(),
            pictures::magnifierDark(), pictures::applicationIcon()};
}

QString GuideWindow::instructionsText() {
    return QStringLiteral(
        "    "
        "扣掉电池看一下装电池的地方，里面有个黑色仓帖纸和蓝色入网标签，上面写着201开头的7位数字。\r"
        "\n"
        "    比如2014616，就是小米note双网通版\r\n"
        "    若入网标贴纸数字和电池仓黑色贴纸数字不一致，以黑色仓贴纸为准。\r\n"
        "    若是一体机，请查看后盖或者包装盒上的201开头的7个数字。一般包装盒子会注明手机型号。");
}

GuideWindow::GuideWindow(const QUrl& address, const GuidePictures& pictures,
                         WebViewFactory webViewFactory)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      address_(address), webViewFactory_(webViewFactory) {
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(guideAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    setObjectName(QStringLiteral("GuideWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("小米设备型号查看方法--非官方数据，仅供参考！"));
    setAccessibleName(windowTitle());
    setWindowIcon(pictures.icon);
    // The panels are 720 x 400; a frame that leaves a larger client area gets the rest filled
    // as the panel beside it is (see paintEvent()).
    setAttribute(Qt::WA_OpaquePaintEvent);

    // Siblings created later are drawn above earlier ones: build the stack bottom first.
    buildInstructionsPanel(pictures);
    buildCoverPanel();
    buildLoadNotice(pictures);
    buildButtons(pictures);
    imeiPicture_ = new PictureBox(buttonFace(), pictures.imeiCard, this);
    imeiPicture_->setObjectName(QStringLiteral("串号图片框"));
    imeiPicture_->setAccessibleName(QStringLiteral("获取串号的方法"));
    imeiPicture_->setGeometry(215, 2, 310, 390);
    imeiPicture_->hide();

    setTabOrder(webToggle_, pictureToggle_);
    webToggle_->setFocus();

    setSkipTaskbar(this);
    setOuterSize(this, outerSize);
    centreOnPrimaryScreen(this, outerSize);

    // Tab, Shift+Tab and Esc belong to the window whichever control has the focus, the web
    // view included, so the window looks at key presses before any of its controls does.
    qApp->installEventFilter(this);
}

GuideWindow::~GuideWindow() {
    // The web view's window goes with its widget (the view, then its profile), before the
    // container that shows it. Focus changes while they go still reach this window's handlers,
    // which must find them gone.
    webView_ = nullptr;
    delete webHost_;
    webHost_ = nullptr;
}

void GuideWindow::buildInstructionsPanel(const GuidePictures& pictures) {
    instructionsPanel_ = new PictureBox(buttonFace(), pictures.stickerPhotos, this);
    instructionsPanel_->setObjectName(QStringLiteral("图片框1"));
    instructionsPanel_->setAccessibleName(QStringLiteral("设备型号的位置"));
    instructionsPanel_->setGeometry(0, 0, 720, 400);

    instructionsLabel_ = new QLabel(instructionsPanel_);
    instructionsLabel_->setObjectName(QStringLiteral("标签1"));
    // The program's texts break lines with CR LF; the label breaks them at LF alone, and would
    // otherwise draw the CR as a space at each line's end.
    instructionsLabel_->setText(
        instructionsText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    instructionsLabel_->setAccessibleName(QStringLiteral("设备型号查看方法"));
    instructionsLabel_->setTextFormat(Qt::PlainText);
    instructionsLabel_->setWordWrap(true);
    instructionsLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    instructionsLabel_->setFont(pixelFont(QStringLiteral("微软雅黑"), 12, false));
    instructionsLabel_->setMargin(0);
    instructionsLabel_->setIndent(0);
    QPalette colours = instructionsLabel_->palette();
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, Qt::black);
    instructionsLabel_->setPalette(colours);
    instructionsLabel_->setAutoFillBackground(true);
    instructionsLabel_->setGeometry(2, 2, 718, 68);
}

void GuideWindow::buildCoverPanel() {
    coverPanel_ = new PictureBox(Qt::white, QImage(), this);
    coverPanel_->setObjectName(QStringLiteral("顶部遮挡"));
    coverPanel_->setAccessibleName(QStringLiteral("串号查询"));
    coverPanel_->setGeometry(0, 0, 720, 400);
    coverPanel_->hide();

    // A plain container: it clips the web view to the part of the page that is wanted.
    webFrame_ = new QWidget(coverPanel_);
    webFrame_->setObjectName(QStringLiteral("外形框1"));
    webFrame_->setAccessibleName(QStringLiteral("串号查询网页"));
    webFrame_->setFocusPolicy(Qt::NoFocus);
    webFrame_->setGeometry(3, 48, 709, 344);
}

// Shown in the web frame instead of the page when the page could not be opened: the engine's
// own error page would lie far below the crop, leaving a blank white square.
void GuideWindow::buildLoadNotice(const GuidePictures&) {
    loadNotice_ = new QWidget(webFrame_);
    loadNotice_->setObjectName(QStringLiteral("串号查询网页无法打开"));
    loadNotice_->setAccessibleName(QStringLiteral("串号查询网页无法打开"));
    loadNotice_->setGeometry(webFrame_->rect());
    QPalette colours = loadNotice_->palette();
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, Qt::black);
    loadNotice_->setPalette(colours);
    loadNotice_->setAutoFillBackground(true);

    auto* text = new QLabel(loadNotice_);
    text->setObjectName(QStringLiteral("串号查询网页无法打开说明"));
    text->setTextFormat(Qt::PlainText);
    text->setFocusPolicy(Qt::NoFocus);
    text->setText(QStringLiteral("无法打开小米官网的串号查询页面。\n请检查网络连接后重试，"
                                 "或者在浏览器中打开它。"));
    text->setAccessibleName(text->text());
    text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    text->setGeometry(0, 110, webFrame_->width(), 60);

    retryButton_ = new SuperButton(noticeButtonLook(QStringLiteral("重试")), loadNotice_);
    retryButton_->setObjectName(QStringLiteral("重试按钮"));
    retryButton_->setAccessibleName(QStringLiteral("重试"));
    retryButton_->setFocusPolicy(Qt::StrongFocus);
    retryButton_->setGeometry(webFrame_->width() / 2 - 130, 180, 112, 30);
    connect(retryButton_, &SuperButton::clicked, this, [this] {
        showPage(true);
        if (webView_)
            QMetaObject::invokeMethod(webView_, "reload");
    });

    browserButton_ =
        new SuperButton(noticeButtonLook(QStringLiteral("在浏览器中打开")), loadNotice_);
    browserButton_->setObjectName(QStringLiteral("在浏览器中打开按钮"));
    browserButton_->setAccessibleName(QStringLiteral("在浏览器中打开"));
    browserButton_->setFocusPolicy(Qt::StrongFocus);
    browserButton_->setGeometry(webFrame_->width() / 2 + 18, 180, 112, 30);
    connect(browserButton_, &SuperButton::clicked, this,
            [this] { QDesktopServices::openUrl(address_); });
    loadNotice_->hide();
}

// The web view's window covers the web frame; the notice lies under it and shows only while the
// page's window is hidden.
void GuideWindow::showPage(bool loaded) {
    if (!webContainer_)
        return;
    const bool hadFocus = loadNotice_->isAncestorOf(QApplication::focusWidget());
    loadNotice_->setVisible(!loaded);
    webContainer_->setVisible(loaded);
    if (hadFocus && loaded)
        webToggle_->setFocus(Qt::OtherFocusReason);
}

void GuideWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), coverPanel_->isVisible() ? QColor(Qt::white) : buttonFace());
}

// The web view lives in a window of its own, embedded in the web frame as a native child
// window. Qt WebEngine draws through a texture-based widget, and a window holding one is
// composed with OpenGL as a whole: for this window that would mean an OpenGL context, shader
// compilation and page set-up before its first frame, and a window that gets such a child once
// shown is destroyed and created again by Qt (it flashes, and the window manager forgets its
// skip-taskbar state and the focus). Kept in its own window, the web view can come after the
// first frame while this window stays drawn by the CPU.
void GuideWindow::createWebView() {
    if (!webViewFactory_)
        return; // no web view: the cover panel stays blank

    // The page's window has no widget parent: as a child of the web frame, Qt would place its
    // native window at the frame's offset once more whenever the cover panel is laid out (the
    // crop then starts 3 pixels right and 48 down). Its native window lies in a plain window
    // that the web frame shows; with a widget's window as its parent, Qt would hand the
    // keyboard meant for the web view to this window.
    const bool ownWindow = pageHasOwnWindow();
    QWidget* pageParent = nullptr;
    if (ownWindow) {
        webHost_ = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
        webHost_->setObjectName(QStringLiteral("串号查询网页窗口"));
        webHost_->setAccessibleName(QStringLiteral("小米串号查询网页"));
        webHost_->setAttribute(Qt::WA_ShowWithoutActivating);
        webHost_->setGeometry(QRect(QPoint(0, 0), webFrame_->size()));
        pageParent = webHost_;
    } else {
        webContainer_ = new QWidget(webFrame_); // the page itself goes in here
        webContainer_->setObjectName(QStringLiteral("串号查询网页容器"));
        webContainer_->setAccessibleName(QStringLiteral("小米串号查询网页"));
        webContainer_->setFocusPolicy(Qt::NoFocus);
        webContainer_->setGeometry(webFrame_->rect());
        pageParent = webContainer_;
    }

    // The frame shows page pixels x 37 to 745 and y 261 to 604; the page's scroll bars, at the
    // view's far edges, are never seen. The view has its size before the page starts loading.
    QPointer<GuideWindow> self = this;
    webView_ = webViewFactory_(pageParent, QRect(-37, -261, 1200, 5000), address_, [self](bool ok) {
        if (self)
            self->showPage(ok);
    });
    if (!webView_) { // no web module: the cover panel stays blank
        delete webHost_;
        webHost_ = nullptr;
        delete webContainer_;
        webContainer_ = nullptr;
        return;
    }
    if (!ownWindow) {
        webView_->setObjectName(QStringLiteral("超文本浏览框1"));
        webView_->setAccessibleName(QStringLiteral("小米串号查询网页"));
        webView_->setFocusPolicy(Qt::StrongFocus);
        webView_->show();
        webContainer_->show();
        imeiPicture_->raise();
        return;
    }
    webClip_ = new QWindow;
    webContainer_ = QWidget::createWindowContainer(webClip_, webFrame_);
    webContainer_->setObjectName(QStringLiteral("串号查询网页容器"));
    webContainer_->setAccessibleName(QStringLiteral("小米串号查询网页"));
    webContainer_->setFocusPolicy(Qt::NoFocus);
    webContainer_->setGeometry(webFrame_->rect());
    // The web view draws through OpenGL; its window is made only now, so that it is made for
    // OpenGL at once: Qt would otherwise make it again, as a top-level window.
    webHost_->winId();
    webHost_->windowHandle()->setParent(webClip_);
    webHost_->windowHandle()->setPosition(0, 0);
    webHost_->show();
    webContainer_->show();
    webView_->setObjectName(QStringLiteral("超文本浏览框1"));
    webView_->setAccessibleName(QStringLiteral("小米串号查询网页"));
    webView_->setFocusPolicy(Qt::StrongFocus);
    // A native child window covers the controls drawn in this window: the IMEI picture, which
    // lies above the web frame, gets a native window too, stacked above. (Native children made
    // once the window is shown leave the window itself as it is.)
    imeiPicture_->setAttribute(Qt::WA_NativeWindow);
    imeiPicture_->raise();

    // The keyboard reaches the page through the web view's window. Once that window has it, the
    // web view is the application's focus widget, as if it sat in this window.
    webView_->setFocus(Qt::OtherFocusReason); // remembered by its window until it has the keyboard
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
        if (webHost_ && focus && focus == webHost_->windowHandle() &&
            QApplication::activeWindow() != webHost_)
            QApplication::setActiveWindow(webHost_);
    });
}

void GuideWindow::buildButtons(const GuidePictures& pictures) {
    webToggle_ = new SuperButton(webToggleLook(pictures), this);
    webToggle_->setObjectName(QStringLiteral("小米搜索按钮2"));
    webToggle_->setAccessibleName(QStringLiteral("通过串号查询"));
    webToggle_->setFocusPolicy(Qt::StrongFocus);
    webToggle_->setGeometry(600, 8, 112, 30);
    connect(webToggle_, &SuperButton::clicked, this, [this] {
        coverPanel_->setVisible(coverPanel_->isHidden());
        keepPictureOnTop();
        update(QRegion(rect()) - coverPanel_->geometry()); // the strips beside the panels
    });

    pictureToggle_ = new SuperButton(pictureToggleLook(), this);
    pictureToggle_->setObjectName(QStringLiteral("设备按钮3"));
    pictureToggle_->setAccessibleName(QStringLiteral("设备型号示意图"));
    pictureToggle_->setFocusPolicy(Qt::StrongFocus);
    pictureToggle_->setGeometry(552, 8, 37, 30);
    connect(pictureToggle_, &SuperButton::clicked, this, [this] {
        imeiPicture_->setVisible(imeiPicture_->isHidden());
        keepPictureOnTop();
    });
}

// Qt stacks the page's window anew when the cover panel is shown, on the next turn of the event
// loop, above the IMEI picture's window: the picture goes back on top once that is done.
void GuideWindow::keepPictureOnTop() {
    if (!imeiPicture_->testAttribute(Qt::WA_NativeWindow))
        return; // no page window yet
    const auto raise = [picture = imeiPicture_] {
        if (QWindow* window = picture->windowHandle())
            window->raise();
    };
    raise();
    QTimer::singleShot(0, imeiPicture_, raise);
}

void GuideWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closing();
}

bool GuideWindow::isOwnWidget(const QWidget* widget) const {
    return widget->window() == this || (webHost_ && widget->window() == webHost_);
}

bool GuideWindow::eventFilter(QObject* watched, QEvent* event) {
    // The web view is built once the instructions are on screen: after their first paint, and
    // after the events already queued behind it (the frame reaching the screen among them).
    if (event->type() == QEvent::Paint && watched == instructionsPanel_ && webViewFactory_ &&
        !webScheduled_) {
        webScheduled_ = true;
        QTimer::singleShot(0, this,
                           [this] { QTimer::singleShot(0, this, [this] { createWebView(); }); });
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress && webHost_)
        takeKeyboardForClick(watched);
    if (event->type() != QEvent::KeyPress)
        return false;
    // The web view draws through Qt Quick, and its keys go to an item inside it, not a widget.
    QWidget* widget = watched->isWidgetType()                     ? static_cast<QWidget*>(watched)
                      : watched == QGuiApplication::focusObject() ? QApplication::focusWidget()
                                                                  : nullptr;
    if (!widget || !isOwnWidget(widget))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier |
                                                           Qt::AltModifier | Qt::MetaModifier);
    if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        close();
        return true;
    }
    if (key->key() == Qt::Key_Tab && mods == Qt::NoModifier) {
        moveFocus(widget, true);
        return true;
    }
    if (key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && mods == Qt::ShiftModifier)) {
        moveFocus(widget, false);
        return true;
    }
    return false;
}

// The keyboard follows the mouse between this window and the web view's window. The web view's
// window is a plain child window, not one embedded through XEmbed: the window manager takes a
// click in it for a click in the guide window and gives the keyboard to the guide window
// (openbox does so at every click). Qt takes the keyboard back for the child window at the first
// click only, so from the second click on the keys typed into the page went to the focused
// button instead. A click on the page takes the keyboard for the web view's window, as Tab
// does; a click on this window's own controls takes it back. `watched` gets a mouse press; the
// first to get one is the window under the pointer.
void GuideWindow::takeKeyboardForClick(QObject* watched) {
    QWindow* const page = webHost_->windowHandle();
    QWindow* const own = windowHandle();
    if (!page || !own || !watched->isWindowType())
        return;
    QWindow* const focus = QGuiApplication::focusWindow();
    if (watched == page && focus != page && (focus == own || !focus))
        page->requestActivate();
    else if (watched == own && focus == page)
        own->requestActivate();
}

// The focus order is the web panel toggle, the picture toggle, the web view; a control
// qualifies only while it is shown (its parents included) and enabled, so the web view is
// skipped while the cover panel is hidden. Both directions wrap. `from` has the keyboard.
void GuideWindow::moveFocus(QWidget* from, bool forward) {
    // While the page could not be loaded, the notice's two buttons stand in for the web view.
    const bool notice = loadNotice_->isVisibleTo(this);
    QWidget* const order[] = {webToggle_, pictureToggle_, notice ? retryButton_ : webView_,
                              browserButton_};
    const int count = notice ? 4 : webView_ ? 3 : 2;
    int current = -1;
    for (int i = 0; i < count; ++i) {
        if (from && (order[i] == from || order[i]->isAncestorOf(from)))
            current = i;
    }
    for (int step = 1; step <= count; ++step) {
        const int start = current < 0 ? (forward ? -1 : 0) : current;
        const int i = ((start + (forward ? step : -step)) % count + count) % count;
        QWidget* candidate = order[i];
        // The web view's window stays shown; the web frame shows and hides it.
        const bool shown =
            candidate->isVisible() && (candidate != webView_ || webContainer_->isVisible());
        if (shown && candidate->isEnabled()) {
            // The web view's window and this one take the keyboard in turn. The web view's
            // window gets it from the X server; once it has it, the web view becomes the focus
            // widget (see createWebView()). Focusing a control here takes the keyboard back.
            if (candidate == webView_ && webHost_)
                webHost_->windowHandle()->requestActivate();
            else if (QApplication::activeWindow() != this)
                QApplication::setActiveWindow(this);
            candidate->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

} // namespace tovaline

#include "ui/guide/guide_window.h"

#include "assets/pictures.h"
#include "ui/guide/picture_box.h"
#include "ui/guide/skip_taskbar.h"
#include "ui/guide/web_engine_setup.h"
#include "ui/guide/web_page.h"
#include "ui/query/fonts.h"
#include "ui/query/outer_geometry.h"
#include "ui/query/super_button.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QWebEngineProfile>
#include <QWebEngineView>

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

} // namespace

GuidePictures GuidePictures::builtIn() {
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

GuideWindow::GuideWindow(const QUrl& address, const GuidePictures& pictures, QWidget* owner,
                         Web web)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint),
      address_(address), webWanted_(web == Web::Embedded) {
    setObjectName(QStringLiteral("GuideWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("小米设备型号查看方法--非官方数据，仅供参考！"));
    setAccessibleName(windowTitle());
    setWindowIcon(pictures.icon);
    QPalette background = palette();
    background.setColor(QPalette::Window, buttonFace());
    setPalette(background);
    setAutoFillBackground(true);

    // Siblings created later are drawn above earlier ones: build the stack bottom first.
    buildInstructionsPanel(pictures);
    buildCoverPanel();
    buildButtons(pictures);
    imeiPicture_ = new PictureBox(buttonFace(), pictures.imeiCard, this);
    imeiPicture_->setObjectName(QStringLiteral("串号图片框"));
    imeiPicture_->setAccessibleName(QStringLiteral("获取串号的方法"));
    imeiPicture_->setGeometry(215, 2, 310, 390);
    imeiPicture_->hide();

    setTabOrder(webToggle_, pictureToggle_);
    if (webView_)
        setTabOrder(pictureToggle_, webView_);
    webToggle_->setFocus();

    // The web view is built with the window, before the window is first shown. It draws through
    // a texture-based child widget, and a window that gets its first such child once shown is
    // destroyed and created again by Qt: it flashes, and the window manager forgets its state
    // (skip-taskbar) and the focus. So the page starts loading at once, while the cover panel is
    // still hidden.
    if (webWanted_)
        createWebView();
    setSkipTaskbar(this);
    setOuterSize(this, outerSize);
    centreOnPrimaryScreen(this, outerSize);

    // Tab, Shift+Tab and Esc belong to the window whichever control has the focus, the web
    // view included, so the window looks at key presses before any of its controls does.
    qApp->installEventFilter(this);
}

GuideWindow::~GuideWindow() {
    // The page must go before its profile, which the view does not own.
    delete webView_;
    delete profile_;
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

void GuideWindow::createWebView() {
    // The web engine's one-time set-up comes before its first view.
    prepareWebEngine();
    profile_ = newGuideProfile(nullptr);
    webView_ = new QWebEngineView(webFrame_);
    webView_->setObjectName(QStringLiteral("超文本浏览框1"));
    webView_->setAccessibleName(QStringLiteral("小米串号查询网页"));
    webView_->setPage(new GuidePage(profile_, webView_));
    webView_->setFocusPolicy(Qt::StrongFocus);
    // The frame shows page pixels x 37 to 745 and y 261 to 604; the page's scroll bars, at the
    // view's far edges, are never seen.
    webView_->setGeometry(-37, -261, 1200, 5000);
    webView_->setUrl(address_);
}

void GuideWindow::buildButtons(const GuidePictures& pictures) {
    webToggle_ = new SuperButton(webToggleLook(pictures), this);
    webToggle_->setObjectName(QStringLiteral("小米搜索按钮2"));
    webToggle_->setAccessibleName(QStringLiteral("通过串号查询"));
    webToggle_->setFocusPolicy(Qt::StrongFocus);
    webToggle_->setGeometry(600, 8, 112, 30);
    connect(webToggle_, &SuperButton::clicked, this,
            [this] { coverPanel_->setVisible(coverPanel_->isHidden()); });

    pictureToggle_ = new SuperButton(pictureToggleLook(), this);
    pictureToggle_->setObjectName(QStringLiteral("设备按钮3"));
    pictureToggle_->setAccessibleName(QStringLiteral("设备型号示意图"));
    pictureToggle_->setFocusPolicy(Qt::StrongFocus);
    pictureToggle_->setGeometry(552, 8, 37, 30);
    connect(pictureToggle_, &SuperButton::clicked, this,
            [this] { imeiPicture_->setVisible(imeiPicture_->isHidden()); });
}

void GuideWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closing();
}

bool GuideWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != this)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier |
                                                           Qt::AltModifier | Qt::MetaModifier);
    if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        close();
        return true;
    }
    if (key->key() == Qt::Key_Tab && mods == Qt::NoModifier) {
        moveFocus(true);
        return true;
    }
    if (key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && mods == Qt::ShiftModifier)) {
        moveFocus(false);
        return true;
    }
    return false;
}

// The focus order is the web panel toggle, the picture toggle, the web view; a control
// qualifies only while it is shown (its parents included) and enabled, so the web view is
// skipped while the cover panel is hidden. Both directions wrap.
void GuideWindow::moveFocus(bool forward) {
    QWidget* const order[] = {webToggle_, pictureToggle_, webView_};
    const int count = webView_ ? 3 : 2;
    QWidget* focus = QApplication::focusWidget();
    int current = -1;
    for (int i = 0; i < count; ++i) {
        if (focus && (order[i] == focus || order[i]->isAncestorOf(focus)))
            current = i;
    }
    for (int step = 1; step <= count; ++step) {
        const int start = current < 0 ? (forward ? -1 : 0) : current;
        const int i = ((start + (forward ? step : -step)) % count + count) % count;
        QWidget* candidate = order[i];
        if (candidate->isVisible() && candidate->isEnabled()) {
            candidate->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

} // namespace tovaline

// The query window's frame and controls as they are when the window is created.

#include "ui/query/query_window.h"

#include "assets/pictures.h"
#include "catalogue/catalogue.h"
#include "ui/query/query_constants.h"
#include "ui/widgets/byte_text_edit.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/outer_geometry.h"
#include "ui/widgets/search_box.h"
#include "ui/widgets/super_button.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QPalette>
#include <QUrl>

namespace tovaline {

using query::fromBgr;

namespace {

constexpr Qt::WindowFlags kFrame = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

const QColor kLightGrey = fromBgr(0xECECEC);
const QColor kSilver = fromBgr(0xC0C0C0);
const QColor kWhite = fromBgr(0xFFFFFF);
const QColor kBlack = fromBgr(0x000000);
const QColor kRed = fromBgr(0x0000FF);
const QColor kBlue = fromBgr(0xFF0000);
const QColor kLinkBlue = fromBgr(0xFF8800);
const QColor kLinkGreen = fromBgr(0x008000);

void setBoxColours(ByteTextEdit* box, const QColor& text, const QColor& base) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, base);
    box->setPalette(palette);
    box->setTextColour(text);
}

SuperButton::Look redCaptionLook(const QString& caption, const QString& toolTip,
                                 const QFont& font) {
    SuperButton::Look look;
    look.caption = caption;
    look.toolTip = toolTip;
    look.font = font;
    look.text = {kRed, kRed, kRed};
    look.background = {kLightGrey, kSilver, kLightGrey};
    look.pressShift = {0, 2};
    return look;
}

SuperButton::Look linkCaptionLook(const QString& caption, const QString& toolTip, const QFont& font,
                                  const QColor& background) {
    SuperButton::Look look;
    look.caption = caption;
    look.toolTip = toolTip;
    look.font = font;
    look.text = {kLinkBlue, kLinkGreen, kLinkGreen};
    look.background = {background, background, background};
    look.pressShift = {0, 2};
    return look;
}

SuperButton::Look searchButtonLook() {
    SuperButton::Look look;
    look.toolTip = QStringLiteral("搜索");
    look.background = {kLightGrey, kSilver, kSilver};
    // On a high-density screen the pictures come from their double-size artwork, so they are
    // not drawn by doubling the pixels of the small ones.
    const bool highDensity = qApp->devicePixelRatio() > 1.0;
    look.normalPicture = highDensity ? pictures::magnifierLight2x() : pictures::magnifierLight();
    look.hoverPicture = highDensity ? pictures::magnifierDark2x() : pictures::magnifierDark();
    look.whiteIsTransparent = true;
    look.pressShift = {1, 1};
    return look;
}

template <typename Control>
Control* place(Control* control, const char* formName, const QString& accessibleName, QRect rect) {
    control->setObjectName(QString::fromUtf8(formName));
    control->setAccessibleName(accessibleName);
    control->setGeometry(rect);
    return control;
}

// Qt presents a top-level QWidget as a plain client area; screen readers announce a window
// (and read its title) when it becomes active only if it presents itself as a window.
QAccessibleInterface* queryWindowAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("tovaline::QueryWindow") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

QueryWindow::QueryWindow(GuideOpener openGuide, QWidget* parent)
    : QWidget(parent, kFrame), openGuide_(std::move(openGuide)) {
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(queryWindowAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    setWindowTitle(QStringLiteral("Tovaline4.0"));
    setWindowIcon(pictures::applicationIcon());
    setAccessibleName(QStringLiteral("Tovaline4.0"));

    // While the guide window is open this window is disabled: it takes no input, yet it is drawn
    // as it was, as a disabled top-level window is on Windows. Qt would grey it.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kWhite);
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto colourRole = QPalette::ColorRole(role);
        palette.setColor(QPalette::Disabled, colourRole,
                         palette.color(QPalette::Active, colourRole));
    }
    setPalette(palette);
    setAutoFillBackground(true);

    createControls();
    stackControls();
    connectHandlers();

    setOuterSize(this, kFormOuterSize);
    centreOnPrimaryScreen(this, kFormOuterSize);
}

QueryWindow::~QueryWindow() = default;

QUrl QueryWindow::chatLink() {
    return QUrl(QStringLiteral("https://%1/msgrd?v=3&uin=%2&site=qq&menu=yes")
                    .arg(QLatin1String(query::kChatHost), QLatin1String(query::kChatQqNumber)));
}

void QueryWindow::createControls() {
    // The IMEI query button stands on the white result box, yet keeps the platform's
    // button face: read it from the application, not from this white window.
    const QColor buttonFace = QApplication::palette().color(QPalette::Active, QPalette::Button);

    imeiQueryButton_ =
        place(new SuperButton(linkCaptionLook(QStringLiteral("通过串号查询"),
                                              QStringLiteral("通过串号查询"),
                                              pixelFont(QString(), 12, true, false), buttonFace),
                              this),
              "联系作者按钮2", QStringLiteral("通过串号查询"), {27, 154, 91, 24});

    guideButton_ = place(
        new SuperButton(redCaptionLook(QStringLiteral("？"), QStringLiteral("设备型号示意图"),
                                       pixelFont(QStringLiteral("微软雅黑"), 14, true, false)),
                        this),
        "设备按钮2", QStringLiteral("设备型号示意图"), {4, 4, 25, 30});

    qqContactButton_ =
        place(new SuperButton(linkCaptionLook(QLatin1String(query::kCaptionQqNumber), QString(),
                                              pixelFont(QString(), 12, true, true), kWhite),
                              this),
              "联系作者按钮1", QStringLiteral("联系作者 QQ"), {94, 131, 75, 22});

    clearButton_ =
        place(new SuperButton(redCaptionLook(QStringLiteral("X"), QStringLiteral("清空"),
                                             pixelFont(QStringLiteral("@黑体"), 14, true, false)),
                              this),
              "清空按钮1", QStringLiteral("清空"), {124, 5, 28, 28});

    resultBox_ = place(new ByteTextEdit(this), "小米设备型号编辑框", QStringLiteral("查询结果"),
                       {5, 40, 195, 145});
    resultBox_->setFrameShape(QFrame::NoFrame);
    resultBox_->setLinePitch(query::kResultLinePitch);
    resultBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    resultBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setBoxColours(resultBox_, kBlue, kWhite);

    // Lies right of the client area and is never seen; it still takes part in the focus order.
    catalogueBox_ =
        place(new ByteTextEdit(this), "小米型号1", QStringLiteral("型号目录"), {272, 8, 200, 232});
    catalogueBox_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    catalogueBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    catalogueBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setBoxColours(catalogueBox_, kBlack, kWhite);
    catalogueBox_->setGbkText(std::string(builtInCatalogue()));

    searchButton_ = place(new SuperButton(searchButtonLook(), this), "小米搜索按钮1",
                          QStringLiteral("搜索"), {157, 4, 40, 30});

    searchBox_ = place(new SearchBox(query::kSearchBoxMaxBytes, this), "小米搜索编辑框1",
                       QStringLiteral("搜索框"), {33, 4, 120, 30});
    // Its font (bold, 20 pixels), light grey background, sunken edge and byte limit are the
    // search box's own; it may grow below its form height to fit a line of that font.
    searchBox_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    imeiQueryButton_->hide();
    qqContactButton_->hide();
    clearButton_->hide();

    focusOrder_ = {searchBox_,   searchButton_,    catalogueBox_, resultBox_,
                   clearButton_, qqContactButton_, guideButton_,  imeiQueryButton_};
    for (QWidget* control : focusOrder_) {
        control->setFocusPolicy(Qt::StrongFocus);
        control->installEventFilter(this);
    }
    for (std::size_t i = 1; i < focusOrder_.size(); ++i)
        setTabOrder(focusOrder_[i - 1], focusOrder_[i]);
}

void QueryWindow::stackControls() {
    // The focus order is the stacking order read from its end: raising the controls in focus
    // order leaves the IMEI query button topmost and the search box lowest, so the clear button
    // covers the right end of the search box and the contact buttons lie on the result box.
    for (QWidget* control : focusOrder_)
        control->raise();
}

} // namespace tovaline

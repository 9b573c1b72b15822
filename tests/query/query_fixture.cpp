/*
 * Supports the query window tests. SetUp sends https and http links to a catcher that records them
 * in openedUrls instead of a browser, then builds the window. createWindow finds the eight named
 * controls and can show and activate the window, waiting for the collapsed 63-pixel frame. The
 * input helpers send keys, text and clicks through QTest to whichever widget has the focus, and
 * the getters read back the boxes. TearDown removes the handlers, deletes the window and reports
 * any top-level window still open other than tooltips.
 */
#include "tests/query/query_fixture.h"

#include "catalogue/encoding.h"
#include "ui/widgets/byte_text_edit.h"
#include "ui/widgets/search_box.h"
#include "ui/widgets/super_button.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QTest>
#include <QWindow>

namespace tovaline::test {

// The timer polls every 20 ms for as long as the closer exists. Each visible modal message box is
// recorded in seen_ and then closed with its OK button, or rejected if it has none.
MessageBoxCloser::MessageBoxCloser() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        seen_.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                         box->parentWidget() != nullptr, box->windowModality()});
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    });
    timer_.start();
}

MessageBoxCloser::~MessageBoxCloser() = default;

// Receives the URLs that QDesktopServices would hand to a browser.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    // Does not own the vector; the vector must outlive the catcher.
    explicit UrlCatcher(std::vector<QUrl>* urls) : urls_(urls) {}
  public slots:
    void open(const QUrl& url) { urls_->push_back(url); }

  private:
    std::vector<QUrl>* urls_;
};

void QueryWindowTest::SetUp() {
    urlCatcher_ = new UrlCatcher(&openedUrls);
    // QDesktopServices calls the handler's slot by its name, so open has to be a real slot, which
    // is why the class needs Q_OBJECT and the moc include at the end.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), urlCatcher_, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), urlCatcher_, "open");
    createWindow();
}

// Without activation the window gets no first focus, so it keeps its full form height (214 outer)
// instead of collapsing to 63.
void QueryWindowTest::createWindow(bool show, bool activate) {
    window = new QueryWindow([this] { ++guideOpenings; });
    searchBox = find<SearchBox>(kSearchBoxName);
    searchButton = find<SuperButton>(kSearchButtonName);
    catalogueBox = find<ByteTextEdit>(kCatalogueBoxName);
    resultBox = find<ByteTextEdit>(kResultBoxName);
    clearButton = find<SuperButton>(kClearButtonName);
    qqContactButton = find<SuperButton>(kQqContactButtonName);
    guideButton = find<SuperButton>(kGuideButtonName);
    imeiQueryButton = find<SuperButton>(kImeiQueryButtonName);
    if (!show)
        return;
    if (!activate) {
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->show();
        // In a void function, ASSERT_TRUE only returns early, so the caller carries on after a
        // failure.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        return;
    }
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The first focus collapses the window; the frame arrives from the window manager.
    ASSERT_TRUE(QTest::qWaitFor([this] { return outer().height() == 63; }))
        << "outer height " << outer().height();
}

void QueryWindowTest::TearDown() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    delete urlCatcher_;
    // The window is deleted before the top-level scan, so it is not reported as left behind.
    delete window.data();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowType() == Qt::ToolTip || widget->inherits("QTipLabel"))
            continue;
        ADD_FAILURE() << "top-level window left behind: " << widget->metaObject()->className()
                      << " " << widget->objectName().toStdString();
        delete widget;
    }
    // Runs pending deferred deletions now, so objects left for deleteLater do not carry over into
    // the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <typename T> T* QueryWindowTest::find(const char* formName) {
    // ADD_FAILURE is non-fatal: a missing control fails the test but returns nullptr and lets it
    // continue.
    T* control = window ? window->findChild<T*>(QString::fromUtf8(formName)) : nullptr;
    if (!control)
        ADD_FAILURE() << "the query window has no " << T::staticMetaObject.className() << " named "
                      << formName;
    return control;
}

QRect QueryWindowTest::outer() const {
    return window->frameGeometry();
}

bool QueryWindowTest::waitForOuterHeight(int height) {
    return QTest::qWaitFor([&] { return outer().height() == height; });
}

QWidget* QueryWindowTest::focused() const {
    return QApplication::focusWidget();
}

void QueryWindowTest::key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // Falls back to the window when nothing has the focus, for example before it is active.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.data();
    QTest::keyClick(target, key, modifiers);
}

void QueryWindowTest::type(const QString& latinText) {
    QTest::keyClicks(QApplication::focusWidget(), latinText);
}

void QueryWindowTest::click(QWidget* control) {
    // Clicks 5 pixels from the top at the middle of the width, which lands inside even the short
    // buttons (22 pixels tall).
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(control->width() / 2, 5));
}

void QueryWindowTest::search(const QString& latinText) {
    click(searchBox);
    type(latinText);
    key(Qt::Key_Return);
}

std::string QueryWindowTest::searchText() const {
    return searchBox->gbkText();
}

QString QueryWindowTest::resultText() const {
    return resultBox->toPlainText();
}

std::string QueryWindowTest::resultBytes() const {
    return resultBox->gbkText();
}

QColor QueryWindowTest::resultColour() const {
    return resultBox->textColour();
}

bool QueryWindowTest::shown(QWidget* control) const {
    return !control->isHidden();
}

// A second window takes activation so that this one really loses it. The local widget is destroyed
// on return, including after a failed assertion.
void QueryWindowTest::turnAwayAndBack() {
    QWidget other;
    other.setWindowTitle(QStringLiteral("another application"));
    other.resize(200, 100);
    other.move(100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(window->isActiveWindow());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// Passes the text through GBK and displayText, so the expected text matches what the result box
// shows.
QString shownResultOf(const char* utf8) {
    return QString::fromStdString(displayText(utf8ToGbk(utf8).value()));
}

QString promptText() {
    return shownResultOf(
        "\r\n请输入小米手机设备型号点击搜索\r\n\r\n比如小米手机的型号：2013022\r\n\r\n"
        "也可搜索机型关键字查询\r\n\r\n查询内容仅供参考，请以实际机型为准！");
}

} // namespace tovaline::test

#include "query_fixture.moc"

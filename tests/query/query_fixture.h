#pragma once

#include "ui/query/query_window.h"
#include "ui/widgets/byte_text_edit.h"
#include "ui/widgets/search_box.h"
#include "ui/widgets/super_button.h"

#include <QColor>
#include <QMessageBox>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tovaline::test {

// What a message box looked like when it came up.
struct SeenBox {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool hasParent = false;
    Qt::WindowModality modality = Qt::NonModal;
};

// Accepts every QMessageBox that comes up while it lives, noting what it showed. Arm it before
// the call that opens the box: the box's own loop runs the timer.
class MessageBoxCloser {
  public:
    MessageBoxCloser();
    ~MessageBoxCloser();
    const std::vector<SeenBox>& seen() const { return seen_; }

  private:
    QTimer timer_;
    std::vector<SeenBox> seen_;
};

// Builds the real query window for each test, shown and active, and finds its controls by their
// form names. After each test no top-level window of the test may be left.
class QueryWindowTest : public ::testing::Test {
  public:
    void SetUp() override;
    void TearDown() override;

    // Creates the window; `activate` false shows it without giving it the focus.
    void createWindow(bool show = true, bool activate = true);

    QRect outer() const; // frame included
    bool waitForOuterHeight(int height);
    int outerHeight() const { return outer().height(); }

    // Keys go to whichever control has the focus, as from a keyboard.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void type(const QString& latinText);
    void click(QWidget* control);
    void focusByClick(QWidget* control) { click(control); }
    void search(const QString& latinText); // types into the empty search box and presses Enter

    std::string searchText() const;
    QString resultText() const; // as shown (UTF-8, lone LF shown as nothing)
    std::string resultBytes() const;
    QColor resultColour() const;
    QWidget* focused() const;
    bool shown(QWidget* control) const;

    // Makes another window of the test active, then the query window again.
    void turnAwayAndBack();

    int guideOpenings = 0;
    std::vector<QUrl> openedUrls;

    QPointer<QueryWindow> window;
    SearchBox* searchBox = nullptr;
    SuperButton* searchButton = nullptr;
    ByteTextEdit* catalogueBox = nullptr;
    ByteTextEdit* resultBox = nullptr;
    SuperButton* clearButton = nullptr;
    SuperButton* qqContactButton = nullptr;
    SuperButton* guideButton = nullptr;
    SuperButton* imeiQueryButton = nullptr;

  private:
    template <typename T> T* find(const char* formName);
    QObject* urlCatcher_ = nullptr;
};

// Form names, as the tests refer to the controls.
inline const char* const kSearchBoxName = "小米搜索编辑框1";
inline const char* const kSearchButtonName = "小米搜索按钮1";
inline const char* const kCatalogueBoxName = "小米型号1";
inline const char* const kResultBoxName = "小米设备型号编辑框";
inline const char* const kClearButtonName = "清空按钮1";
inline const char* const kQqContactButtonName = "联系作者按钮1";
inline const char* const kGuideButtonName = "设备按钮2";
inline const char* const kImeiQueryButtonName = "联系作者按钮2";

// The texts the window shows, as displayed (CR LF a line break, lone LF nothing).
QString shownResultOf(const char* utf8SearchText);
QString promptText();

} // namespace tovaline::test

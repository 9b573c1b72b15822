#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <array>
#include <functional>
#include <string>

class QUrl;

namespace tovaline {

class ByteTextEdit;
class SearchBox;
class SuperButton;
struct SetHeight;
struct SetColour;
struct SetText;
struct SetVisible;
struct ShowMessage;

// The start window: a search row (guide button, search box with the clear button inside its
// right end, search button) above the result box, on which the two contact buttons appear when
// nothing is found. A never-visible fourth box holds the catalogue.
//
// All of the window's state lives in its controls; the window keeps only the focus it saves
// while inactive.
class QueryWindow : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(QueryWindow)
  public:
    // Opens the guide window modally and returns once it is closed. Injected so that the
    // window does not depend on how (or whether) the guide module is loaded.
    using GuideOpener = std::function<void()>;

    static constexpr QSize kFormOuterSize{208, 214};

    explicit QueryWindow(GuideOpener openGuide = {}, QWidget* parent = nullptr);
    ~QueryWindow() override;

    // The QQ chat link opened by the QQ contact button.
    static QUrl chatLink();

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    // Layout (query_window.cpp).
    void createControls();
    void stackControls();

    // Behaviour (query_behaviour.cpp).
    void connectHandlers();
    void onSearchBoxGotFocus();
    void runLookup();
    void apply(const SetHeight& effect);
    void apply(const SetColour& effect);
    void apply(const SetText& effect);
    void apply(const SetVisible& effect);
    void apply(const ShowMessage& effect);
    void clearSearch();
    void openChatLink();
    void openGuide();

    // Focus and keys (query_focus.cpp).
    bool takeWindowKey(QKeyEvent* event);
    void moveFocus(int step);
    QWidget* firstFocusableControl() const;
    static bool canTakeFocus(const QWidget* control);

    GuideOpener openGuide_;

    SuperButton* imeiQueryButton_ = nullptr;
    SuperButton* guideButton_ = nullptr;
    SuperButton* qqContactButton_ = nullptr;
    SuperButton* clearButton_ = nullptr;
    ByteTextEdit* resultBox_ = nullptr;
    ByteTextEdit* catalogueBox_ = nullptr;
    SuperButton* searchButton_ = nullptr;
    SearchBox* searchBox_ = nullptr;

    // Focus order: search box, search button, catalogue box, result box, clear button,
    // QQ contact button, guide button, IMEI query button.
    std::array<QWidget*, 8> focusOrder_{};
    QPointer<QWidget> savedFocus_;
    QPointer<QWidget> focusedControl_;  // the control that last received the focus
    bool searchFocusFromPopup_ = false; // the search box's focus came back from a closed menu
};

} // namespace tovaline

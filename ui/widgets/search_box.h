#pragma once

#include <QLineEdit>
#include <string>

namespace tovaline {

// One-line edit box whose text never exceeds a number of GBK bytes. Key presses, input-method
// commits and pastes that would exceed it are refused or cut at a character boundary; a
// character GBK cannot encode is refused. Text set by the program is not cut.
class SearchBox : public QLineEdit {
    Q_OBJECT
    Q_DISABLE_COPY(SearchBox)
  public:
    explicit SearchBox(int maxGbkBytes, QWidget* parent = nullptr);
    std::string gbkText() const; // the current text as GBK bytes
    void setGbkText(const std::string& gbk);
    int maxGbkBytes() const;
  signals:
    void gotFocus(); // every gain of the keyboard focus
    // Either Enter key, whatever the modifiers, before the box handles it; every auto-repeat.
    void enterPressed();

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // What of `text` fits into the box: its first line, without the characters GBK cannot
    // encode, cut where the next character would pass the limit. `replaced` characters of the
    // current text (the selection) make room.
    QString fitting(const QString& text, int replacedFrom, int replacedLength) const;
    void insertLimited(const QString& text);
    void pasteLimited();

    int maxGbkBytes_;
};

} // namespace tovaline

#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <string>

class QMimeData;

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
    void keyDown(int keyCode,
                 int modifiers); // before the box handles the key; 13 = Enter
                                 // (either Enter key); modifiers 1 Ctrl, 2 Shift, 4 Alt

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

// Multi-line edit box that keeps the exact GBK bytes it was given (CR LF pairs and lone LFs),
// because QPlainTextEdit normalises line breaks. Reading back returns those bytes until the
// user edits the box; after an edit it returns the edited text in GBK. Tab moves the focus.
// A lone LF is displayed as nothing (as a Windows edit control shows it); CR LF breaks the line.
class ByteTextEdit : public QPlainTextEdit {
    Q_OBJECT
    Q_DISABLE_COPY(ByteTextEdit)
  public:
    explicit ByteTextEdit(QWidget* parent = nullptr);
    void setGbkText(const std::string& gbk);
    std::string gbkText() const;
    void setTextColour(const QColor& colour); // repaints the whole text in it
    QColor textColour() const;
    // Lines follow each other every `pixels` pixels, whatever the heights of the fonts that
    // draw them (0: each line as high as its font needs, the default). Texts laid out for a
    // Windows dialog font, with other controls placed beside given lines, keep their lines
    // where the controls expect them.
    void setLinePitch(int pixels);
    int linePitch() const;

  protected:
    void changeEvent(QEvent* event) override;

  private:
    std::string bytes_;   // as given by setGbkText
    bool edited_ = false; // the user changed the text since
    bool setting_ = false;
};

// The colours of a Windows sunken 3D edge (the client edge of an edit box) in the palette's
// Light, Midlight, Dark and Shadow roles, so that QFrame::WinPanel | QFrame::Sunken, or
// qDrawWinPanel, draws that edge.
void useWindowsEdgeColours(QWidget* widget);

// GBK bytes of a text; characters GBK cannot encode become "?".
std::string toGbkLossy(const QString& text);

} // namespace tovaline

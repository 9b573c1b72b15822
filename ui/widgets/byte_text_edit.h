#pragma once

#include <QPlainTextEdit>
#include <string>

namespace tovaline {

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

} // namespace tovaline

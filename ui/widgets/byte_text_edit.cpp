#include "ui/widgets/byte_text_edit.h"

#include "catalogue/encoding.h"
#include "ui/widgets/edit_box_common.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tovaline {

namespace {

// The plain text layout with every line moved to a fixed pitch. QPlainTextEdit lays each line
// out as high as its fonts need and ignores the blocks' line-height formats; it asks the layout
// for a block's rectangle before it paints, places the cursor or hit-tests a block, so that is
// where the lines of the block are put at their pitch. Every line's baseline stands at the same
// height within its pitch, so lines drawn by different fonts line up.
class FixedPitchLayout : public QPlainTextDocumentLayout {
  public:
    explicit FixedPitchLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {}

    int pitch = 0;

    QRectF blockBoundingRect(const QTextBlock& block) const override {
        QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block); // lays it out if needed
        if (pitch <= 0 || !block.isVisible())
            return rect;
        QTextLayout* layout = block.layout();
        // The ideographic em box (0.88 em above the baseline, 0.12 em below) fills the pitch.
        const qreal baseline = std::round(pitch * 0.88);
        // The first line starts at the top of the box: QPlainTextEdit puts the document margin
        // above the first block, which gives that much back.
        const qreal margin = document()->documentMargin();
        const qreal top = block == document()->firstBlock() ? margin : 0;
        for (int i = 0; i < layout->lineCount(); ++i) {
            QTextLine line = layout->lineAt(i);
            line.setPosition(
                QPointF(line.position().x(), i * pitch + baseline - line.ascent() - top));
        }
        qreal height = qreal(layout->lineCount()) * pitch - top;
        if (!block.next().isValid())
            height += margin;
        rect.setHeight(height);
        return rect;
    }
};

} // namespace

ByteTextEdit::ByteTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    useWindowsEdgeColours(this);
    hideSelectionWhenUnfocused(this);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!setting_)
            edited_ = true;
    });
}

void ByteTextEdit::setGbkText(const std::string& gbk) {
    bytes_ = gbk;
    setting_ = true;
    setPlainText(QString::fromStdString(displayText(gbk)));
    setting_ = false;
    edited_ = false;
}

std::string ByteTextEdit::gbkText() const {
    if (!edited_)
        return bytes_;
    // The text as edited, with the line breaks of the program's texts.
    QString text = toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return toGbkLossy(text);
}

void ByteTextEdit::setTextColour(const QColor& colour) {
    QPalette palette = this->palette();
    // Disabled too: while a modal window is open the query window takes no input but keeps its
    // look.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Text, colour);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, colour);
    setPalette(palette);
    viewport()->update();
}

QColor ByteTextEdit::textColour() const {
    return palette().color(QPalette::Active, QPalette::Text);
}

void ByteTextEdit::setLinePitch(int pixels) {
    auto* layout = dynamic_cast<FixedPitchLayout*>(document()->documentLayout());
    if (!layout) {
        if (pixels <= 0)
            return;
        // A document of its own with the fixed-pitch layout, carrying over text and state.
        auto* document = new QTextDocument(this);
        layout = new FixedPitchLayout(document);
        document->setDocumentLayout(layout);
        document->setDefaultFont(this->document()->defaultFont());
        document->setDefaultTextOption(this->document()->defaultTextOption());
        document->setDocumentMargin(this->document()->documentMargin());
        document->setPlainText(toPlainText());
        const bool wasSetting = setting_;
        setting_ = true;
        setDocument(document);
        setting_ = wasSetting;
    }
    layout->pitch = std::max(0, pixels);
    layout->requestUpdate();
    viewport()->update();
}

int ByteTextEdit::linePitch() const {
    const auto* layout = dynamic_cast<const FixedPitchLayout*>(document()->documentLayout());
    return layout ? layout->pitch : 0;
}

void ByteTextEdit::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        hideSelectionWhenUnfocused(this);
}

} // namespace tovaline

// The meta-object code in this object file, not in one shared by the whole library: a module
// that links only some of the widgets then carries only those (and not, through the edit
// boxes, the GBK tables).
#include "moc_byte_text_edit.cpp"

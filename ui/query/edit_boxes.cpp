#include "ui/query/edit_boxes.h"

#include "catalogue/encoding.h"
#include "ui/query/fonts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QStringView>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tovaline {

namespace {

// The characters of `text`, one code point (a surrogate pair kept whole) each.
QList<QStringView> characters(const QString& text) {
    QList<QStringView> out;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n =
            (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ? 2
                : 1;
        out.append(QStringView(text).mid(i, n));
        i += n;
    }
    return out;
}

// GBK length of one character, or nothing if GBK cannot encode it.
std::optional<int> gbkLength(QStringView character) {
    const auto gbk = utf8ToGbk(character.toUtf8().toStdString());
    if (!gbk || gbk->empty())
        return std::nullopt;
    return static_cast<int>(gbk->size());
}

int gbkLengthLossy(QStringView text) {
    return static_cast<int>(toGbkLossy(text.toString()).size());
}

// Windows virtual-key codes for the keys a handler may look for; Qt's own code otherwise.
int virtualKeyCode(const QKeyEvent& event) {
    const int key = event.key();
    if (event.modifiers() & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return 0x60 + (key - Qt::Key_0);
    }
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        return key;
    }
}

int modifierBits(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ControlModifier ? 1 : 0) | (modifiers & Qt::ShiftModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

// Windows edit boxes hide the selection while they do not have the focus. Qt draws the
// selection of an unfocused box (or of a box in an inactive window) with the Inactive group,
// so that group's selection colours are made those of plain text.
bool hideSelectionWhenUnfocused(QWidget* widget) {
    QPalette palette = widget->palette();
    const QColor base = palette.color(QPalette::Inactive, QPalette::Base);
    const QColor text = palette.color(QPalette::Inactive, QPalette::Text);
    if (palette.color(QPalette::Inactive, QPalette::Highlight) == base &&
        palette.color(QPalette::Inactive, QPalette::HighlightedText) == text)
        return false;
    palette.setColor(QPalette::Inactive, QPalette::Highlight, base);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, text);
    widget->setPalette(palette);
    return true;
}

// Whether QLineEdit would insert the key's text (printable, no Ctrl shortcut).
bool insertsText(const QKeyEvent& event) {
    const QString text = event.text();
    if (text.isEmpty())
        return false;
    const QChar first = text.at(0);
    if (!first.isPrint() && !first.isSurrogate())
        return false;
    const auto modifiers = event.modifiers();
    return !(modifiers & Qt::ControlModifier) || (modifiers & Qt::AltModifier);
}

} // namespace

std::string toGbkLossy(const QString& text) {
    if (auto gbk = utf8ToGbk(text.toStdString()))
        return *std::move(gbk);
    std::string out;
    for (QStringView character : characters(text)) {
        const auto gbk = utf8ToGbk(character.toUtf8().toStdString());
        out += gbk ? *gbk : std::string("?");
    }
    return out;
}

void useWindowsEdgeColours(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Light, QColor(255, 255, 255));
    palette.setColor(QPalette::Midlight, QColor(227, 227, 227));
    palette.setColor(QPalette::Dark, QColor(160, 160, 160));
    palette.setColor(QPalette::Shadow, QColor(105, 105, 105));
    widget->setPalette(palette);
}

// ---------------------------------------------------------------------------------------------
// SearchBox

namespace {
constexpr int edgeWidth = 2; // a sunken 3D edge is two pixels wide on each side
}

SearchBox::SearchBox(int maxGbkBytes, QWidget* parent)
    : QLineEdit(parent), maxGbkBytes_(maxGbkBytes) {
    // The sunken edge is drawn by paintEvent, the way Windows draws an edit box's client edge;
    // the style's own frame is off.
    setFrame(false);
    // QLineEdit centres the line by the default face's metrics; Han characters come from the
    // taller CJK face and would touch the top edge, so the line sits one pixel lower. Digits
    // stay near the middle.
    setTextMargins(edgeWidth, edgeWidth + 1, edgeWidth, edgeWidth - 1);
    useWindowsEdgeColours(this);
    QPalette palette = this->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, QColor(0xEC, 0xEC, 0xEC));
        palette.setColor(group, QPalette::Window, QColor(0xEC, 0xEC, 0xEC));
        palette.setColor(group, QPalette::Text, Qt::black);
    }
    setPalette(palette);
    hideSelectionWhenUnfocused(this);
    setFont(pixelFont(QString(), 20, true));
    // Never lower than a line of its font plus the edge, as a one-line edit box grows.
    setMinimumHeight(fontMetrics().height() + 2 * edgeWidth);
}

int SearchBox::maxGbkBytes() const {
    return maxGbkBytes_;
}

std::string SearchBox::gbkText() const {
    return toGbkLossy(text());
}

void SearchBox::setGbkText(const std::string& gbk) {
    setText(QString::fromStdString(gbkToUtf8(gbk)));
}

QString SearchBox::fitting(const QString& text, int replacedFrom, int replacedLength) const {
    const QString current = this->text();
    const int kept = gbkLengthLossy(QStringView(current).left(replacedFrom)) +
                     gbkLengthLossy(QStringView(current).mid(replacedFrom + replacedLength));
    int room = maxGbkBytes_ - kept;
    QString out;
    for (QStringView character : characters(text)) {
        if (character == u"\r" || character == u"\n")
            break; // a one-line box takes the first line only
        const auto length = gbkLength(character);
        if (!length)
            continue; // GBK cannot hold it: refused
        if (*length > room)
            break;
        room -= *length;
        out += character;
    }
    return out;
}

void SearchBox::insertLimited(const QString& text) {
    if (isReadOnly())
        return;
    const int from = hasSelectedText() ? selectionStart() : cursorPosition();
    const int length = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
    const QString fit = fitting(text, from, length);
    if (!fit.isEmpty() || hasSelectedText())
        insert(fit); // replaces the selection, as a paste does
}

void SearchBox::pasteLimited() {
    insertLimited(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
}

bool SearchBox::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // Every key that reaches the box is announced first, Tab included; the handler may
        // change the box or the window before the key does anything.
        const auto* key = static_cast<QKeyEvent*>(event);
        QPointer<SearchBox> self(this);
        emit keyDown(virtualKeyCode(*key), modifierBits(key->modifiers()));
        if (!self)
            return true;
    }
    return QLineEdit::event(event);
}

void SearchBox::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        pasteLimited();
        event->accept();
        return;
    }
    if (insertsText(*event) && !isReadOnly()) {
        const int from = hasSelectedText() ? selectionStart() : cursorPosition();
        const int length = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
        const QString fit = fitting(event->text(), from, length);
        if (fit != event->text()) {
            // Too long, or not GBK: the key is refused (or what fits of its text typed).
            if (!fit.isEmpty())
                insert(fit);
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void SearchBox::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    if (commit.isEmpty() || isReadOnly()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // The commit replaces the selection, or the given range around the cursor.
    int from = hasSelectedText() ? selectionStart() : cursorPosition();
    int length = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
    if (!hasSelectedText() && event->replacementLength() > 0) {
        from = qBound(0, from + event->replacementStart(), static_cast<int>(text().size()));
        length = event->replacementLength();
    }
    const QString fit = fitting(commit, from, length);
    if (fit == commit) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(fit, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&cut);
    event->accept();
}

void SearchBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    emit gotFocus();
}

void SearchBox::mouseReleaseEvent(QMouseEvent* event) {
    // X11's middle-button paste of the primary selection.
    if (event->button() == Qt::MiddleButton && !isReadOnly() &&
        QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        insertLimited(QGuiApplication::clipboard()->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void SearchBox::contextMenuEvent(QContextMenuEvent* event) {
    QPointer<QMenu> menu = createStandardContextMenu();
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The standard menu's Paste action is the one connected to QLineEdit::paste (Qt gives it
    // no name to find it by); it is rewired to the limited paste.
    // Qt 6.4 connects it by signature, later versions may not: both are tried.
    for (QAction* action : menu->actions()) {
        const bool byName = disconnect(action, SIGNAL(triggered()), this, SLOT(paste()));
        const bool byPointer = disconnect(action, &QAction::triggered, this, &QLineEdit::paste);
        if (byName || byPointer)
            connect(action, &QAction::triggered, this, &SearchBox::pasteLimited);
    }
    menu->popup(event->globalPos());
}

void SearchBox::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    const bool movedInside = event->source() == this && event->dropAction() == Qt::MoveAction;
    if (movedInside || !data || !data->hasText()) {
        QLineEdit::dropEvent(event); // moving text inside the box keeps its length
        return;
    }
    // A drop (or a copy inside the box) inserts at the drop point without replacing the
    // selection.
    QMimeData cut;
    cut.setText(fitting(data->text(), 0, 0));
    QDropEvent limited(event->position(), event->possibleActions(), &cut, event->buttons(),
                       event->modifiers(), event->type());
    limited.setDropAction(event->proposedAction());
    QLineEdit::dropEvent(&limited);
    event->setDropAction(limited.dropAction());
    event->setAccepted(limited.isAccepted());
}

void SearchBox::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    qDrawWinPanel(&painter, rect(), palette(), true);
}

void SearchBox::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        hideSelectionWhenUnfocused(this);
}

// ---------------------------------------------------------------------------------------------
// ByteTextEdit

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

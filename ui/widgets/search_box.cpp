#include "ui/widgets/search_box.h"

#include "catalogue/encoding.h"
#include "ui/widgets/edit_box_common.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/key_mapping.h"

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
#include <qdrawutil.h>

#include <optional>

namespace tovaline {

namespace {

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

constexpr int edgeWidth = 2; // a sunken 3D edge is two pixels wide on each side

} // namespace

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
    if (event->type() == QEvent::KeyPress && keys::isEnter(*static_cast<QKeyEvent*>(event))) {
        // Announced before the box handles the key, every auto-repeat included; the handler may
        // change the box or the window, or close it, before the key does anything.
        QPointer<SearchBox> self(this);
        emit enterPressed();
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
    const QMimeData* dropped = event->mimeData();
    const bool movedInside = event->source() == this && event->dropAction() == Qt::MoveAction;
    if (movedInside || !dropped || !dropped->hasText()) {
        QLineEdit::dropEvent(event); // moving text inside the box keeps its length
        return;
    }
    // A drop (or a copy inside the box) inserts at the drop point without replacing the
    // selection.
    QMimeData cut;
    cut.setText(fitting(dropped->text(), 0, 0));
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

} // namespace tovaline

// The meta-object code in this object file, not in one shared by the whole library: a module
// that links only some of the widgets then carries only those (and not, through the edit
// boxes, the GBK tables).
#include "moc_search_box.cpp"

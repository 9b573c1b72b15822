// Where the keyboard focus goes in the query window, the keys the window takes before any of
// its controls, and moving the window by its background.

#include "ui/query/query_window.h"

#include "ui/widgets/search_box.h"
#include "ui/widgets/super_button.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace tovaline {

bool QueryWindow::canTakeFocus(const QWidget* control) {
    // Shown means the control's own visibility: the catalogue box out of sight to the right
    // and the result box below a collapsed window still count.
    return control && !control->isHidden() && control->isEnabled() &&
           (control->focusPolicy() & Qt::TabFocus);
}

QWidget* QueryWindow::firstFocusableControl() const {
    for (QWidget* control : focusOrder_)
        if (canTakeFocus(control))
            return control;
    return nullptr;
}

void QueryWindow::moveFocus(int step) {
    const int count = int(focusOrder_.size());
    int index = -1;
    for (int i = 0; i < count; ++i)
        if (focusOrder_[i] == focusWidget())
            index = i;
    if (index < 0)
        index = step > 0 ? -1 : count;
    for (int i = 1; i <= count; ++i) {
        QWidget* control = focusOrder_[((index + step * i) % count + count) % count];
        if (canTakeFocus(control)) {
            control->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool QueryWindow::takeWindowKey(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        moveFocus(event->key() == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier) ? -1 : 1);
        return true;
    case Qt::Key_Escape:
        if (modifiers != Qt::NoModifier)
            return false;
        close();
        return true;
    default:
        return false;
    }
}

// Sees the events of the eight controls before they do.
bool QueryWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab would insert a tab character in a multi-line box, and Esc must close the window
        // whichever control has the focus: the window takes both first.
        if (takeWindowKey(key))
            return true;
        // QAbstractButton walks the focus with the arrow keys; here a key without a handler
        // changes nothing.
        if (qobject_cast<SuperButton*>(watched)) {
            switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Left:
            case Qt::Key_Right:
                return true;
            default:
                break;
            }
        }
        break;
    }
    case QEvent::FocusIn:
        // A context menu closing returns the focus to the search box; the box never really
        // lost it, so the got-focus rule does not run for that.
        if (watched == searchBox_)
            searchFocusFromPopup_ =
                static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason;
        focusedControl_ = static_cast<QWidget*>(watched);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool QueryWindow::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        // A disabled window (waiting for the guide window) takes no keys, Esc included.
        if (!isEnabled())
            return true;
        if (takeWindowKey(static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::WindowDeactivate:
        // Turning to another application, the message box or the guide window: remember where
        // the focus was, to give it back on return.
        // Opening the guide window disables this window first, which takes the focus away from
        // its control before the window is told it is no longer active: the control that had it
        // last is the one to give it back to.
        savedFocus_ = focusWidget() ? focusWidget() : focusedControl_.data();
        break;
    case QEvent::EnabledChange:
        // Enabled again after waiting for the guide window while still active (the guide never
        // got as far as taking the activation): disabling took the focus, so it is given back.
        if (isEnabled() && isActiveWindow() && !focusWidget() && canTakeFocus(focusedControl_))
            focusedControl_->setFocus(Qt::ActiveWindowFocusReason);
        break;
    case QEvent::WindowActivate: {
        QWidget* target = canTakeFocus(savedFocus_) ? savedFocus_.data() : firstFocusableControl();
        savedFocus_ = nullptr;
        // Qt would restore its own idea of the focus right after this event; doing it here
        // makes the saved control (or the search box, the first time) the one that gets it.
        // The search box's got-focus rule runs from its focus-in event either way.
        if (target && QApplication::focusWidget() != target)
            target->setFocus(Qt::ActiveWindowFocusReason);
        break;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

// Called by Qt when the focused control is hidden or disabled (and when the window is activated
// without a focused control): the focus goes to the first control of the focus order that can
// take it, which is always the search box.
bool QueryWindow::focusNextPrevChild(bool /*next*/) {
    QWidget* first = firstFocusableControl();
    if (!first)
        return false;
    first->setFocus(Qt::OtherFocusReason);
    return true;
}

void QueryWindow::mousePressEvent(QMouseEvent* event) {
    // Only presses on the background arrive here (the controls take their own): the window
    // moves as if its title bar had been grabbed.
    if (event->button() == Qt::LeftButton && windowHandle()) {
        windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

} // namespace tovaline

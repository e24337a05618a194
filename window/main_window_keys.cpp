// The keys that nudge the frame, which the window sees before the focused control does; and
// which of a focused box's keys go to the window's commands instead.

#include "main_window.h"

#include "input_codes.h"
#include "sprite_panel.h"
#include "toolbar_row.h"

#include "workspace/keyboard_nudge.h"
#include "workspace/picture_view.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QUndoStack>

#include <optional>

QAction* Main_Window::Action_Of(const QKeyEvent* key) const {
    // The keypad's plus and minus zoom as the main keys do.
    const QKeySequence pressed(
        QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
    for (QAction* action : actions_)
        if (action->isEnabled() && action->shortcuts().contains(pressed))
            return action;
    return nullptr;
}

bool Main_Window::Window_Takes_Key(const QWidget* focus, const QKeyEvent* key) const {
    const QAction* action = Action_Of(key);
    if (!action)
        return false;
    const auto* text_box = qobject_cast<const QLineEdit*>(focus);
    if (!text_box)
        return true;
    // In a text box the box's own editing keys come first.
    if (action == Copy_Action_)
        return false;
    const bool box_edits = text_box->isUndoAvailable() || text_box->hasSelectedText();
    const bool box_key = key->key() != Qt::Key_Z || !key->modifiers().testFlag(Qt::ShiftModifier);
    if ((action == Undo_Action_ || action == Redo_Action_) && box_edits && box_key)
        return false;
    return true;
}

void Main_Window::Take_Typed_Panel_Number() {
    // The sheet's boxes take a number on Enter or on leaving; a shortcut counts as leaving.
    if (auto* box = qobject_cast<QAbstractSpinBox*>(focusWidget());
        box && Panel_->isAncestorOf(box))
        box->interpretText();
}

void Main_Window::Take_Shown_Settings() {
    Toolbar_->Stop_Steppers();
    Toolbar_->Take_Typed_Values();
    Take_Typed_Panel_Number();
    Panel_->Take_Typed_Label();
}

bool Main_Window::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // A box claims the keys it edits with; the window's commands go first but for the
        // box's copying and its own undo.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this && widget == focusWidget() &&
            Window_Takes_Key(widget, static_cast<QKeyEvent*>(event))) {
            event->ignore();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        // A key press travels from the focused control up to its parents; act on it once,
        // where it starts, and let it go on unconsumed.
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* focus = focusWidget();
        if (widget && widget->window() == this && widget == (focus ? focus : this)) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // In a text box the arrow keys and the keypad's digits are the box's own: the
            // frame moves only while no text box has the focus.
            if (qobject_cast<QLineEdit*>(widget))
                return QWidget::eventFilter(watched, event);
            // The panel's boxes take the arrow keys for themselves. A button leaves them to
            // the frame and keeps the focus, which would otherwise hop along to a value box
            // and stop the nudging there.
            const bool panel_box =
                Panel_->isAncestorOf(widget) &&
                (qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QComboBox*>(widget));
            if (const std::optional<Nudge_Direction> direction =
                    Nudge_Direction_Of(key->key(), key->modifiers());
                direction && !panel_box) {
                Key_Down(workspace_, *direction);
                Show_Damage();
                if (qobject_cast<QAbstractButton*>(widget))
                    return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

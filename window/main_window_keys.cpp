// The keys the window answers: shortcuts, Enter on a button, Up and Down in a value box, the
// zoom, and the arrow keys that nudge the frame.

#include "main_window.h"

#include "input_codes.h"
#include "sprite_panel.h"
#include "toolbar_row.h"

#include "workspace/keyboard_nudge.h"
#include "workspace/picture_view.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QUndoStack>

bool Main_Window::Command_Key(const QKeyEvent* key) {
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    auto* text_box = qobject_cast<QLineEdit*>(focusWidget());
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
        switch (key->key()) {
        case Qt::Key_Z:
            undo_stack_->redo();
            return true;
        case Qt::Key_S:
            Toolbar_->Take_Typed_Value_In(text_box);
            Take_Typed_Panel_Number();
            Create_Sprite_As();
            return true;
        case Qt::Key_R:
            Show_Recent_Pictures();
            return true;
        default:
            return false;
        }
    }
    if (modifiers == Qt::ControlModifier) {
        // In a text box the box's own editing keys come first.
        const bool box_edits =
            text_box && (text_box->isUndoAvailable() || text_box->hasSelectedText());
        switch (key->key()) {
        case Qt::Key_Z:
            if (box_edits)
                return false;
            undo_stack_->undo();
            return true;
        case Qt::Key_Y:
            if (box_edits)
                return false;
            undo_stack_->redo();
            return true;
        case Qt::Key_C:
            if (text_box)
                return false;
            Take_Typed_Panel_Number();
            Copy_Sprite_Text();
            return true;
        case Qt::Key_L:
            Ask_Area_Corner();
            return true;
        default:
            break;
        }
    }
    if (modifiers == Qt::ControlModifier) {
        // A value typed and not yet taken counts, as it would when the button is clicked.
        Toolbar_->Take_Typed_Value_In(focusWidget());
        Take_Typed_Panel_Number();
        switch (key->key()) {
        case Qt::Key_O:
            Toolbar_->Click_Load();
            return true;
        case Qt::Key_P:
            Toolbar_->Click_Preview();
            return true;
        case Qt::Key_S:
            // Before a Preview, Create previews and writes in one step.
            if (!Toolbar_->Click_Create() && state_.Picture_Loaded)
                Create_Sprite_Click();
            return true;
        case Qt::Key_R:
            Add_To_Recipe();
            return true;
        default:
            return false;
        }
    }
    if (modifiers == Qt::NoModifier &&
        (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        auto* button = qobject_cast<QPushButton*>(focusWidget());
        if (button && button->isVisible() && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    return false;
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

bool Main_Window::Value_Box_Key(QWidget* focus, const QKeyEvent* key) {
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier ||
        (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down))
        return false;
    // Steps from what was typed, as a stepper's click after leaving the box would.
    return Toolbar_->Step_Value_Box(focus, key->key() == Qt::Key_Up ? Step_Direction::Up
                                                                    : Step_Direction::Down);
}

bool Main_Window::Zoom_Key(const QKeyEvent* key) {
    if (!key->modifiers().testFlag(Qt::ControlModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        Zoom_View_About_Centre(workspace_, 1);
        break;
    case Qt::Key_Minus:
        Zoom_View_About_Centre(workspace_, -1);
        break;
    case Qt::Key_0:
        Fit_View(workspace_);
        break;
    case Qt::Key_1:
        Actual_Size_View(workspace_);
        break;
    case Qt::Key_F:
        Centre_On_Frame(workspace_);
        break;
    default:
        return false;
    }
    Refresh_Pointer();
    Show_Damage();
    return true;
}

bool Main_Window::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // A key press travels from the focused control up to its parents; act on it once,
        // where it starts, and let it go on unconsumed.
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* focus = focusWidget();
        if (widget && widget->window() == this && widget == (focus ? focus : this)) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (Zoom_Key(key) || Command_Key(key) || Value_Box_Key(widget, key))
                return true;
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
            if (const int code = Virtual_Key_Of(key->key(), key->modifiers());
                code != 0 && !panel_box) {
                Key_Down(workspace_, code);
                Show_Damage();
                if (qobject_cast<QAbstractButton*>(widget))
                    return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

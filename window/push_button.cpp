#include "push_button.h"

#include <QKeyEvent>

void Push_Button::keyPressEvent(QKeyEvent* event) {
    // With a modifier held Enter is some command's, never a click.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

#pragma once

#include <QPushButton>

/// A push button that Enter (either one) clicks while it has the focus, as Space does. Qt's
/// own buttons take Enter only in a dialog, where they also become its default and show so;
/// the window's buttons take it without that mark.
class Push_Button final : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

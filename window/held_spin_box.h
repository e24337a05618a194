#pragma once

#include <QSpinBox>
#include <QString>

#include <functional>

/// A spin box of the sprite panel that takes a whole typed number: one outside the box's
/// range may be typed to its end, and is held to the range on Enter or on leaving the box,
/// with a note that says so, as the toolbar's boxes do. Qt's own box refuses the digit that
/// leaves the range, so that 200 typed where 127 is the most shows 20.
class Held_Spin_Box final : public QSpinBox {
    Q_OBJECT

public:
    /// `name` is the box's name in the notes, marked for translation in "Typed_Value".
    Held_Spin_Box(const char* name, QWidget* parent);

    /// Called with the note when a typed number was held to the range.
    std::function<void(const QString& note)> On_Held;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    const char* name_;
};

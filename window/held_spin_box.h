#pragma once

#include <QSpinBox>
#include <QString>

#include <functional>
#include <optional>

/// A spin box of the sprite panel that takes a whole typed number: one outside the box's
/// range may be typed to its end, and is held to the range on Enter or on leaving the box,
/// with a note that says so, as the toolbar's boxes do. Qt's own box refuses the digit that
/// leaves the range, so that 200 typed where 127 is the most shows 20.
class Held_Spin_Box final : public QSpinBox {
    Q_OBJECT

public:
    /// `name` is the box's name in the notes, marked for translation in "Typed_Value".
    Held_Spin_Box(const char* name, QWidget* parent);
    /// `shown_name` is the box's name in the notes, translated already.
    Held_Spin_Box(const QString& shown_name, QWidget* parent);

    /// Called with the note when a typed number was held to the range.
    std::function<void(const QString& note)> On_Held;

    /// Shows the value with this many decimals, the box's whole numbers being hundredths at 2
    /// (a gamma of 125 shows as 1.25); 0, the first, shows them as they are.
    void Set_Decimals(int decimals);
    /// A value as the box shows it.
    QString Value_Text(int value) const { return textFromValue(value); }

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;

private:
    const char* name_ = nullptr;
    QString shown_name_;
    int decimals_ = 0;
    /// The typed text as the box's whole number, rounded to the last decimal shown; none for
    /// text that is no number, and a number far out for one beyond any int.
    std::optional<long long> Typed_Number(const QString& typed) const;
};

#include "held_spin_box.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSignalBlocker>

#include <algorithm>

namespace {

QString Typed_Text(const char* text) { return QCoreApplication::translate("Typed_Value", text); }

// A number as typed, with its sign; of any length, since one too long for an int is still a
// number beyond the range. With decimals shown, a point and digits after it may follow.
bool Is_Number(const QString& text, int decimals) {
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression point(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    return (decimals > 0 ? point : whole).match(text).hasMatch();
}

long long Power_Of_Ten(int n) {
    long long p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

Held_Spin_Box::Held_Spin_Box(const char* name, QWidget* parent) : QSpinBox(parent), name_(name) {
    // The whole number typed is taken, never its first digits.
    setKeyboardTracking(false);
}

Held_Spin_Box::Held_Spin_Box(const QString& shown_name, QWidget* parent)
    : QSpinBox(parent), shown_name_(shown_name) {
    setKeyboardTracking(false);
}

QValidator::State Held_Spin_Box::validate(QString& input, int& pos) const {
    if (decimals_ > 0) {
        // Qt's box reads whole numbers only; the decimals are read here.
        const QString typed = input.trimmed();
        if (const std::optional<long long> number = Typed_Number(typed))
            return *number >= minimum() && *number <= maximum() ? QValidator::Acceptable
                                                                : QValidator::Intermediate;
        return typed.isEmpty() || typed == u'-' || typed == u'+' ? QValidator::Intermediate
                                                                 : QValidator::Invalid;
    }
    const QValidator::State state = QSpinBox::validate(input, pos);
    // A sign alone is where a negative number starts.
    const QString typed = input.trimmed();
    if (state == QValidator::Invalid &&
        (Is_Number(typed, decimals_) || typed == u'-' || typed == u'+'))
        return QValidator::Intermediate;
    return state;
}

void Held_Spin_Box::Set_Decimals(int decimals) {
    decimals_ = std::max(0, decimals);
    // The text shown changes with the decimals; setting the value again redraws it.
    const QSignalBlocker quiet(this);
    const int value = this->value();
    setValue(minimum() == value ? maximum() : minimum());
    setValue(value);
}

std::optional<long long> Held_Spin_Box::Typed_Number(const QString& typed) const {
    if (!Is_Number(typed, decimals_))
        return std::nullopt;
    const bool negative = typed.startsWith(u'-');
    QString digits = typed;
    if (digits.startsWith(u'-') || digits.startsWith(u'+'))
        digits.remove(0, 1);
    const qsizetype point = digits.indexOf(u'.');
    QString whole = point < 0 ? digits : digits.left(point);
    QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    // The first decimal past the last shown rounds, halves away from zero.
    const bool round_up = fraction.size() > decimals_ && fraction[decimals_] >= u'5';
    fraction = fraction.left(decimals_).leftJustified(decimals_, u'0');
    bool ok = false;
    const long long number =
        (whole.isEmpty() ? QStringLiteral("0") : whole + fraction).toLongLong(&ok);
    // Far past any int, still on its side of the range.
    constexpr long long Far = 1LL << 40;
    if (!ok)
        return negative ? -Far : Far;
    const long long held = std::min(number, Far) + (round_up ? 1 : 0);
    return negative ? -held : held;
}

void Held_Spin_Box::fixup(QString& input) const {
    const QString typed = input.trimmed();
    const std::optional<long long> number = Typed_Number(typed);
    if (!number) {
        QSpinBox::fixup(input);
        return;
    }
    const bool below = *number < minimum();
    const bool above = *number > maximum();
    if (!below && !above)
        return;
    const int held = below ? minimum() : maximum();
    input = textFromValue(held);
    if (On_Held)
        On_Held(Typed_Text(QT_TRANSLATE_NOOP("Typed_Value", "%1 set to %2: %3."))
                    .arg(name_ ? Typed_Text(name_) : shown_name_)
                    .arg(textFromValue(held))
                    .arg(Typed_Text(QT_TRANSLATE_NOOP("Typed_Value", "%1 lies outside %2"))
                             .arg(typed)
                             .arg(Typed_Text(QT_TRANSLATE_NOOP("Typed_Value", "%1 to %2"))
                                      .arg(textFromValue(minimum()))
                                      .arg(textFromValue(maximum())))));
}

QString Held_Spin_Box::textFromValue(int value) const {
    if (decimals_ == 0)
        return QSpinBox::textFromValue(value);
    const long long p = Power_Of_Ten(decimals_);
    const long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
    return QStringLiteral("%1%2.%3")
        .arg(value < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / p)
        .arg(magnitude % p, decimals_, 10, QLatin1Char('0'));
}

int Held_Spin_Box::valueFromText(const QString& text) const {
    if (decimals_ == 0)
        return QSpinBox::valueFromText(text);
    const std::optional<long long> number = Typed_Number(text.trimmed());
    if (!number)
        return value();
    return static_cast<int>(std::clamp<long long>(*number, minimum(), maximum()));
}

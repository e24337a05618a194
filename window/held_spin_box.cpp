#include "held_spin_box.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

QString Typed_Text(const char* text) { return QCoreApplication::translate("Typed_Value", text); }

// A whole number as typed, with its sign; of any length, since one too long for an int is
// still a number beyond the range.
bool Is_Whole_Number(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    return number.match(text).hasMatch();
}

} // namespace

Held_Spin_Box::Held_Spin_Box(const char* name, QWidget* parent) : QSpinBox(parent), name_(name) {
    // The whole number typed is taken, never its first digits.
    setKeyboardTracking(false);
}

QValidator::State Held_Spin_Box::validate(QString& input, int& pos) const {
    const QValidator::State state = QSpinBox::validate(input, pos);
    // A sign alone is where a negative number starts.
    const QString typed = input.trimmed();
    if (state == QValidator::Invalid && (Is_Whole_Number(typed) || typed == u'-' || typed == u'+'))
        return QValidator::Intermediate;
    return state;
}

void Held_Spin_Box::fixup(QString& input) const {
    const QString typed = input.trimmed();
    if (!Is_Whole_Number(typed)) {
        QSpinBox::fixup(input);
        return;
    }
    bool ok = false;
    const long long number = typed.toLongLong(&ok);
    const bool below = ok ? number < minimum() : typed.startsWith('-');
    const bool above = ok ? number > maximum() : !below;
    if (!below && !above)
        return;
    const int held = below ? minimum() : maximum();
    input = QString::number(held);
    if (On_Held)
        On_Held(Typed_Text(QT_TRANSLATE_NOOP("Typed_Value", "%1 set to %2: %3."))
                    .arg(Typed_Text(name_))
                    .arg(held)
                    .arg(Typed_Text(QT_TRANSLATE_NOOP("Typed_Value", "%1 lies outside %2"))
                             .arg(typed)
                             .arg(Typed_Text(QT_TRANSLATE_NOOP("Typed_Value", "%1 to %2"))
                                      .arg(minimum())
                                      .arg(maximum()))));
}

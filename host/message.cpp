/*
 * Turns a template and its arguments into one string, and rewrites bytes a terminal would act on
 * as visible escapes. Each argument is stored as a message itself, so the two text methods recurse
 * through nested messages before Fill_In places the results. The terminal path also passes plain
 * arguments through Shown_Name and drops the template's quotes where that added its own. Both
 * escaping functions walk the text by Utf8_Sequence_Length, which is why its 0 must be dealt with
 * before any step forward.
 */
#include "message.h"

#include <cstdio>

Message Message::Plain(std::string text) {
    Message plain;
    plain.template_ = std::move(text);
    return plain;
}

Message& Message::Arg(std::string_view text) & {
    arguments_.push_back(Plain(std::string(text)));
    return *this;
}

Message& Message::Arg(std::int64_t number) & {
    // The explicit string_view picks the text overload; the temporary string lives until that call
    // has made its own copy.
    return Arg(std::string_view(std::to_string(number)));
}

Message& Message::Arg(Message argument) & {
    arguments_.push_back(std::move(argument));
    return *this;
}

std::string Message::Text() const {
    // Plain text skips Fill_In, so a path that contains %1 keeps it.
    if (!Translatable())
        return template_;
    std::vector<std::string> filled;
    filled.reserve(arguments_.size());
    for (const Message& argument : arguments_)
        filled.push_back(argument.Text());
    return Fill_In(template_, filled);
}

std::string Message::Terminal_Text() const {
    if (!Translatable())
        return Escaped_Text(template_);
    std::vector<std::string> shown;
    std::vector<bool> quoted;
    for (const Message& argument : arguments_) {
        shown.push_back(argument.Translatable() ? argument.Terminal_Text()
                                                : Shown_Name(argument.Template()));
        // True only when Shown_Name changed the name; a nested message keeps the template's quotes
        // round it.
        quoted.push_back(!argument.Translatable() && shown.back() != argument.Template());
    }
    // A quoted name stands in the message without the template's own quotes round it.
    std::string pattern;
    for (std::size_t i = 0; i < template_.size(); ++i) {
        // Matches the four characters "%1" with their quotes. Only %1 is copied, and the 3 added
        // here plus the loop's own step pass all four.
        const bool around = template_[i] == '"' && i + 3 < template_.size() &&
                            template_[i + 1] == '%' && template_[i + 2] >= '1' &&
                            template_[i + 2] <= '9' && template_[i + 3] == '"';
        const std::size_t n = around ? std::size_t(template_[i + 2] - '1') : 0;
        if (around && n < quoted.size() && quoted[n]) {
            pattern += template_.substr(i + 1, 2);
            i += 3;
            continue;
        }
        pattern += template_[i];
    }
    return Fill_In(pattern, shown);
}

std::string Fill_In(std::string_view pattern, const std::vector<std::string>& arguments) {
    std::string text;
    text.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            // %1 gives index 0. With two arguments, %3 gives index 2, fails the test below and is
            // copied as it stands.
            const std::size_t n = std::size_t(pattern[i + 1] - '1');
            if (n < arguments.size()) {
                text += arguments[n];
                ++i;
                continue;
            }
        }
        text += c;
    }
    return text;
}

// By hand: the converter links no Qt, and the standard library's conversions (mbrtowc,
// the deprecated codecvt) follow the locale or are going away.
std::size_t Utf8_Sequence_Length(std::string_view text, std::size_t at) {
    // Past the end this gives 0, which lies in no continuation range, so a sequence cut short
    // fails the range checks without a length test of its own.
    const auto byte = [&](std::size_t i) {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
    };
    const unsigned lead = byte(0);
    if (lead < 0x80)
        return 1;
    // The second byte's range rules out overlong forms, surrogates and code points past
    // U+10FFFF, as the Unicode standard's table of well-formed sequences gives them.
    std::size_t length = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // For example, E0 80 80 fails here as overlong, and ED A0 80 fails as the surrogate
        // U+D800.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

namespace {

// The bytes of `text` from `at` that a terminal would act on rather than show: a control
// character (C0, DEL, or C1 in its UTF-8 form) or a byte that is no UTF-8; 0 for a
// printable character.
std::size_t Unsafe_Bytes_At(std::string_view text, std::size_t at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    const std::size_t length = Utf8_Sequence_Length(text, at);
    if (length == 0)
        return 1;
    if (c < 0x20 || c == 0x7F)
        return 1;
    // C2 80 to C2 9F are U+0080 to U+009F. The nonzero length above proves that the second byte
    // exists.
    if (c == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0)
        return 2;
    return 0;
}

// A byte as the shell's $'...' writes it: \n and its kin by letter, any other in octal.
std::string Byte_Escape(unsigned char c) {
    switch (c) {
    case '\a':
        return "\\a";
    case '\b':
        return "\\b";
    case '\f':
        return "\\f";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    case '\v':
        return "\\v";
    default: {
        // A backslash, three digits and the closing null: 0xFF gives \377. The fixed three digits
        // keep a digit that follows in the text out of the escape.
        char octal[5];
        std::snprintf(octal, sizeof octal, "\\%03o", c);
        return octal;
    }
    }
}

bool Holds_Unsafe_Bytes(std::string_view text) {
    // The step is never 0: where the length is 0, Unsafe_Bytes_At gives 1 and the loop has already
    // returned.
    for (std::size_t i = 0; i < text.size(); i += Utf8_Sequence_Length(text, i))
        if (Unsafe_Bytes_At(text, i) > 0)
            return true;
    return false;
}

} // namespace

std::string Escaped_Text(std::string_view text) {
    std::string escaped;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t unsafe = Unsafe_Bytes_At(text, i);
        if (unsafe == 0) {
            const std::size_t length = Utf8_Sequence_Length(text, i);
            escaped.append(text, i, length);
            i += length;
            continue;
        }
        // A two-byte control is escaped byte by byte: C2 85 becomes \302\205.
        for (std::size_t end = i + unsafe; i < end; ++i)
            escaped += Byte_Escape(static_cast<unsigned char>(text[i]));
    }
    return escaped;
}

std::string Shown_Name(std::string_view name) {
    if (!Holds_Unsafe_Bytes(name))
        return std::string(name);
    std::string shown = "'";
    // Tells which quote is open, '...' or $'...'; a run of unsafe bytes shares one $'...'.
    bool escaping = false;
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t unsafe = Unsafe_Bytes_At(name, i);
        if (unsafe > 0) {
            if (!escaping)
                shown += "'$'";
            escaping = true;
            for (std::size_t end = i + unsafe; i < end; ++i)
                shown += Byte_Escape(static_cast<unsigned char>(name[i]));
            continue;
        }
        // The first quote ends the $'...' part, the second opens a plain one.
        if (escaping)
            shown += "''";
        escaping = false;
        const std::size_t length = Utf8_Sequence_Length(name, i);
        // No escape works within single quotes, so the quote is closed, \' written and the quote
        // reopened: it's with a newline after it becomes 'it'\''s'$'\n'.
        if (name[i] == '\'')
            shown += "'\\''";
        else
            shown.append(name, i, length);
        i += length;
    }
    // Closes whichever of the two quotes is open.
    shown += '\'';
    return shown;
}

std::string Quoted_Name(std::string_view name) {
    const std::string shown = Shown_Name(name);
    // Shown_Name's quoted form is always longer than the name, so a difference means that it
    // already has quotes.
    return shown != name ? shown : "\"" + shown + "\"";
}

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// A message's template as written in the source: its translation context and its English
/// text, with %1 to %9 where its arguments go.
struct Message_Template {
    const char* context;
    const char* text;
};

/// Marks a template for the window's translation; lupdate reads it as QT_TRANSLATE_NOOP, so
/// the context comes first and both must be string literals.
#define TAVIMO_TEXT(context, text) (::Message_Template{context, text})

/// A text for the user as a template and its arguments, so that the window can show it in the
/// user's language while the converter and the English texts stay as they are. An argument is
/// plain text (a path, a number) or itself a message, translated in its turn.
class Message {
public:
    Message(Message_Template source) : context_(source.context), template_(source.text) {}
    /// Text that is shown as it is, never translated (a path, a library's own words).
    static Message Plain(std::string text);

    Message& Arg(std::string_view text) &;
    Message& Arg(std::int64_t number) &;
    Message& Arg(Message argument) &;
    template <class T> Message&& Arg(T&& argument) && {
        Arg(std::forward<T>(argument));
        return std::move(*this);
    }

    /// True for a template to translate, false for plain text.
    bool Translatable() const { return context_ != nullptr; }
    /// The translation context; empty for plain text.
    const char* Context() const { return context_ ? context_ : ""; }
    /// The English template, or the plain text.
    const std::string& Template() const { return template_; }
    const std::vector<Message>& Arguments() const { return arguments_; }
    /// The English text, every argument filled in.
    std::string Text() const;
    /// The English text for a terminal: each argument that holds a control byte or a byte
    /// that is no UTF-8 quoted as `Shown_Name` quotes it (in place of the template's double
    /// quotes round it), so that no name can move the cursor or end the line.
    std::string Terminal_Text() const;

private:
    Message() = default;
    const char* context_ = nullptr;
    std::string template_;
    std::vector<Message> arguments_;
};

/// `pattern` with each %N (N from 1 to 9, up to the number of arguments) replaced by argument
/// N in one pass, so that a % in an argument stays as it is; any other % stays too.
std::string Fill_In(std::string_view pattern, const std::vector<std::string>& arguments);

/// The length of the UTF-8 sequence that starts at `at` (1 to 4), or 0 when the bytes there
/// are no UTF-8 (a stray continuation byte, a sequence cut short, an overlong form, a
/// surrogate, a code point past U+10FFFF).
std::size_t Utf8_Sequence_Length(std::string_view text, std::size_t at);

/// A name as a terminal may show it: as it is when it holds only printable text, else quoted
/// as GNU tools and `ls` quote it, each control byte and each byte that is no UTF-8 written
/// as an escape outside the single quotes: 'a'$'\n''b'.
std::string Shown_Name(std::string_view name);

/// Text that is no name (an option as typed, a library's words) with each byte `Shown_Name`
/// escapes written as a backslash escape alone: \n, \033.
std::string Escaped_Text(std::string_view text);

/// A name in a message's double quotes, "name", or the quoted form alone where it needs one.
std::string Quoted_Name(std::string_view name);

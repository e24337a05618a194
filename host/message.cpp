/*
 * Builds messages as small trees and turns them into English text: each argument is itself a
 * message, so its own text is made first and then put into the template in a single pass.
 */
#include "message.h"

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
    // The temporary string lives until the call ends, and the other Arg copies its text.
    return Arg(std::string_view(std::to_string(number)));
}

Message& Message::Arg(Message argument) & {
    arguments_.push_back(std::move(argument));
    return *this;
}

std::string Message::Text() const {
    if (!Translatable())
        return template_;
    std::vector<std::string> filled;
    filled.reserve(arguments_.size());
    for (const Message& argument : arguments_)
        filled.push_back(argument.Text());
    return Fill_In(template_, filled);
}

std::string Fill_In(std::string_view pattern, const std::vector<std::string>& arguments) {
    std::string text;
    text.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // One digit makes a marker, so %12 is argument 1 followed by a 2.
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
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

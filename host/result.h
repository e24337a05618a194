#pragma once

#include "message.h"

#include <optional>
#include <string>
#include <utility>

/// Success, or a failure with a message for the user that names the file and the reason.
class Status {
public:
    static Status Ok() { return Status(); }
    /// A failure in plain text, shown as it is in every language.
    static Status Failed(std::string message) { return Failed(Message::Plain(std::move(message))); }
    /// A failure the window shows in the user's language.
    static Status Failed(Message text) { return Status(std::move(text)); }

    bool ok() const { return !message_; }
    explicit operator bool() const { return ok(); }
    /// The user-facing message; empty on success.
    const std::string& message() const {
        static const std::string none;
        return message_ ? *message_ : none;
    }
    /// The message as a template and its arguments; plain and empty on success.
    const Message& text() const {
        static const Message none = Message::Plain({});
        return text_ ? *text_ : none;
    }

private:
    Status() = default;
    explicit Status(Message text) : message_(text.Text()), text_(std::move(text)) {}
    std::optional<std::string> message_;
    std::optional<Message> text_;
};

/// A value, or a failure message as in Status.
template <class T> class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Status failure) : status_(std::move(failure)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return *value_; }
    T& value() & { return *value_; }
    T&& value() && { return std::move(*value_); }
    const std::string& message() const { return status_.message(); }
    const Message& text() const { return status_.text(); }
    const Status& status() const { return status_; }

private:
    std::optional<T> value_;
    Status status_ = Status::Ok();
};

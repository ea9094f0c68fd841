#pragma once
#include <stdexcept>
#include <string>

namespace hsc {

// An error the program reports to the user in its error box; the handler that
// raised it stops there. The text is the whole message shown.
class UserError : public std::runtime_error {
public:
    explicit UserError(std::wstring message)
        : std::runtime_error("user error"), message_(std::move(message)) {}
    const std::wstring& Message() const { return message_; }

private:
    std::wstring message_;
};

// A settings value that is not a signed 32-bit decimal integer.
class ConversionError : public UserError {
public:
    explicit ConversionError(const std::wstring& text)
        : UserError(L"'" + text + L"' is not a valid integer value") {}
};

}  // namespace hsc

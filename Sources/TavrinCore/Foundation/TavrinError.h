#pragma once

#include <exception>
#include <string>

namespace tavrin {

// Base of every error Tavrin throws; what() is the text a user may see.
class TavrinError : public std::exception {
public:
    explicit TavrinError(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& message() const noexcept { return message_; }

private:
    std::string message_;
};

}  // namespace tavrin

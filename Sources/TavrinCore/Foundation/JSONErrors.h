#pragma once

#include <string>

#include "TavrinCore/Foundation/TavrinError.h"

namespace tavrin {

// Text that is not JSON; the message names the line and column.
class JSONParseError : public TavrinError {
public:
    JSONParseError(std::string message, std::size_t byteOffset)
        : TavrinError(std::move(message)), byteOffset_(byteOffset) {}
    std::size_t byteOffset() const noexcept { return byteOffset_; }

private:
    std::size_t byteOffset_;
};

// A tree that does not decode as a record; the message names the coding path.
class DecodingError : public TavrinError {
public:
    enum class Kind { keyNotFound, valueNotFound, typeMismatch, dataCorrupted };

    DecodingError(Kind kind, std::string path, std::string reason);
    Kind kind() const noexcept { return kind_; }
    // Keys and indexes leading to the failing value, such as "scenes[0].masks[2].bounds".
    const std::string& path() const noexcept { return path_; }
    const std::string& reason() const noexcept { return reason_; }

private:
    Kind kind_;
    std::string path_;
    std::string reason_;
};

// A record that cannot be encoded, such as one holding a number that is not finite.
class EncodingError : public TavrinError {
public:
    EncodingError(std::string path, std::string reason);
    const std::string& path() const noexcept { return path_; }

private:
    std::string path_;
};

}  // namespace tavrin

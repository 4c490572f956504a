#include "TavrinCore/AI/AIStartRequest.h"

#include <cmath>

namespace tavrin {

namespace ToolArguments {

const JSONValue* present(const JSONValue& arguments, std::string_view key) {
    const JSONValue* member = arguments[key];
    return member != nullptr && !member->isNull() ? member : nullptr;
}

std::optional<std::int64_t> wholeNumber(const JSONValue& value) {
    const auto number = value.number();
    if (!number || !std::isfinite(*number) || std::trunc(*number) != *number || *number < -9223372036854775808.0 ||
        *number >= 9223372036854775808.0) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(*number);
}

}  // namespace ToolArguments

namespace {

std::optional<std::uint32_t> readID(const JSONValue& arguments, std::string_view key) {
    const JSONValue* value = ToolArguments::present(arguments, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    const auto whole = ToolArguments::wholeNumber(*value);
    if (!whole || *whole < 0 || *whole > 4294967295LL) {
        throw AIStartRequest::Invalid(std::string(key) + " must be an id from tavrin_list_windows.");
    }
    return static_cast<std::uint32_t>(*whole);
}

}  // namespace

AIStartRequest::AIStartRequest(const JSONValue& arguments) {
    const auto windowID = readID(arguments, "window_id");
    const auto displayID = readID(arguments, "display_id");
    const JSONValue* area = ToolArguments::present(arguments, "area");
    if (static_cast<int>(windowID.has_value()) + static_cast<int>(displayID.has_value()) + static_cast<int>(area != nullptr) != 1) {
        throw Invalid("Give exactly one of window_id, display_id or area.");
    }
    if (windowID) {
        target = AIRecordTarget::window(*windowID);
    } else if (displayID) {
        target = AIRecordTarget::display(*displayID);
    } else {
        double values[4] = {};
        const char* keys[4] = {"x", "y", "width", "height"};
        for (int i = 0; i < 4; ++i) {
            const JSONValue* member = (*area)[keys[i]];
            const auto number = member != nullptr ? member->number() : std::nullopt;
            if (!number || !std::isfinite(*number)) {
                throw Invalid("area needs x, y, width and height in screen points.");
            }
            values[i] = *number;
        }
        target = AIRecordTarget::area(values[0], values[1], values[2], values[3]);
    }
    countdown = 3;
    if (const JSONValue* value = ToolArguments::present(arguments, "countdown_seconds")) {
        const auto whole = ToolArguments::wholeNumber(*value);
        if (!whole || *whole < 0 || *whole > 10) {
            throw Invalid("countdown_seconds must be a whole number from 0 to 10.");
        }
        countdown = *whole;
    }
}

}  // namespace tavrin

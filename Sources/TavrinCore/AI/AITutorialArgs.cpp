#include "TavrinCore/AI/AITutorialArgs.h"

#include "TavrinCore/AI/AIStartRequest.h"
#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin::AITutorialArgs {

namespace {

using ToolArguments::present;
using ToolArguments::wholeNumber;

std::string trimmedPath(std::string path) {
    if (path == "the top level") {
        return {};
    }
    while (!path.empty() && path.front() == '.') {
        path.erase(path.begin());
    }
    while (!path.empty() && path.back() == '.') {
        path.pop_back();
    }
    return path;
}

// The expected type named in a decoding error's reason ("Expected to decode String but …", "Expected Int value …").
std::string expectedKind(const std::string& reason) {
    std::string_view rest(reason);
    for (const std::string_view prefix : {std::string_view("Expected to decode "), std::string_view("Expected ")}) {
        if (rest.starts_with(prefix)) {
            rest.remove_prefix(prefix.size());
            break;
        }
    }
    const std::string name(rest.substr(0, rest.find(' ')));
    if (name == "String") {
        return "text";
    }
    if (name == "Int" || name == "Double" || name == "Float" || name.starts_with("Int") || name.starts_with("UInt")) {
        return "a number";
    }
    if (name.empty() || name == "a") {
        return "a value";
    }
    return name;
}

template <class T>
T decodeReported(const JSONValue& value) {
    try {
        return JSONTree::decode<T>(value.toTree());
    } catch (const DecodingError& error) {
        throw Invalid(sentence(error));
    }
}

std::optional<bool> optionalBool(const JSONValue& arguments, std::string_view key, const std::string& message) {
    const JSONValue* value = present(arguments, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->boolean()) {
        throw Invalid(message);
    }
    return *value->boolean();
}

TutorialStep readStep(const JSONValue& value, std::string_view key) {
    if (value.object() == nullptr) {
        throw Invalid("Give " + std::string(key) + " as a step, in the form tavrin_submit_script takes.");
    }
    return decodeReported<TutorialStep>(value);
}

}  // namespace

std::string sentence(const DecodingError& error) {
    const std::string path = trimmedPath(error.path());
    switch (error.kind()) {
    case DecodingError::Kind::typeMismatch:
    case DecodingError::Kind::valueNotFound: return path + " must be " + expectedKind(error.reason()) + ".";
    case DecodingError::Kind::keyNotFound: return "The script needs \"" + path + "\".";
    case DecodingError::Kind::dataCorrupted: return path.empty() ? error.reason() : path + ": " + error.reason();
    }
    return "The script isn't valid.";
}

TutorialScript script(const JSONValue& arguments) {
    TutorialScript result = decodeReported<TutorialScript>(arguments);
    TutorialScript::validate(result);
    return result;
}

UUID session(const JSONValue& arguments) {
    if (const JSONValue* value = present(arguments, "session"); value != nullptr && value->string() != nullptr) {
        if (const auto uuid = UUID::parse(*value->string())) {
            return *uuid;
        }
    }
    throw Invalid("Give the session id tavrin_submit_script returned as \"session\".");
}

std::int64_t stepIndex(const JSONValue& arguments) {
    if (const JSONValue* value = present(arguments, "step")) {
        if (const auto number = wholeNumber(*value); number && *number >= 1) {
            return *number - 1;
        }
    }
    throw Invalid("step must be the step's number, counting from 1.");
}

std::optional<std::int64_t> element(const JSONValue& arguments) {
    const JSONValue* value = present(arguments, "element");
    if (value == nullptr) {
        return std::nullopt;
    }
    if (const auto number = wholeNumber(*value); number && *number >= 0) {
        return *number;
    }
    throw Invalid("element must be an element number (the #12 in tavrin_read_screen's list).");
}

std::optional<StepFix> fix(const JSONValue& arguments) {
    const bool skip = optionalBool(arguments, "skip", "skip must be true or false.").value_or(false);
    const JSONValue* replace = present(arguments, "replace");
    const JSONValue* insert = present(arguments, "insert");
    if (static_cast<int>(skip) + static_cast<int>(replace != nullptr) + static_cast<int>(insert != nullptr) > 1) {
        throw Invalid("Give at most one of replace, insert or skip.");
    }
    if (skip) {
        return StepFix::skip();
    }
    if (replace != nullptr) {
        return StepFix::replace(readStep(*replace, "replace"));
    }
    if (insert != nullptr) {
        return StepFix::insert(readStep(*insert, "insert"));
    }
    return std::nullopt;
}

std::int64_t runLength(const JSONValue& arguments, const std::optional<StepFix>& fix) {
    const std::int64_t step = stepIndex(arguments) + 1;
    const JSONValue* through = present(arguments, "through");
    if (through == nullptr) {
        return 1;
    }
    const auto last = wholeNumber(*through);
    if (!last || *last < step) {
        throw Invalid("through must be a step number, the step's or one after it.");
    }
    if (fix && fix->kind == StepFix::Kind::insert && *last > step) {
        throw Invalid("Send an insert on its own, without through; the steps after it are numbered one higher.");
    }
    return *last - step + 1;
}

Take take(const JSONValue& arguments) {
    Take result;
    if (const JSONValue* countdown = present(arguments, "countdown")) {
        const auto number = wholeNumber(*countdown);
        if (!number || *number < 0 || *number > 10) {
            throw Invalid("countdown must be a whole number from 0 to 10.");
        }
        result.countdown = *number;
    }
    result.display = optionalBool(arguments, "display", "display must be true or false.").value_or(false);
    for (const char* key : {"camera", "microphone"}) {
        const auto value = optionalBool(arguments, key,
                                        std::string(key) +
                                            " must be true or false, or left out to follow Tavrin's recording bar.");
        (std::string_view(key) == "camera" ? result.camera : result.microphone) = value;
    }
    return result;
}

}  // namespace tavrin::AITutorialArgs

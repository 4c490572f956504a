#include <charconv>
#include <cmath>

#include "TavrinCore/AI/AIStartRequest.h"
#include "TavrinCore/AI/AITutorialArgs.h"
#include "TavrinCore/AI/Guide/GuideStart.h"
#include "TavrinCore/AI/TextRules.h"
#include "TavrinCore/AI/Tutorial/WindowTitleMatch.h"

namespace tavrin {

namespace {

using ToolArguments::present;

std::string rectangleSentence(const std::string& name) {
    return name + " must be a rectangle with x, y, width and height in screen points, the width and height above 0.";
}

// {"x", "y", "width", "height"} as numbers with a positive width and height.
std::optional<Rect> argumentRect(const JSONValue& value) {
    if (value.object() == nullptr) {
        return std::nullopt;
    }
    std::array<double, 4> numbers{};
    const std::array<std::string_view, 4> keys{"x", "y", "width", "height"};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const JSONValue* member = value[keys[i]];
        if (member == nullptr || !member->number()) {
            return std::nullopt;
        }
        numbers[i] = *member->number();
    }
    if (!(numbers[2] > 0) || !(numbers[3] > 0)) {
        return std::nullopt;
    }
    return Rect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

std::string trimmedSpacesAndTabs(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

}  // namespace

// MARK: Shapes and paths

Size GuideAspect::parse(const JSONValue& value) {
    const AITutorialArgs::Invalid invalid("aspect must be a width:height ratio such as \"16:10\" or \"1:1\".");
    const std::string* text = value.string();
    if (text == nullptr) {
        throw invalid;
    }
    std::vector<double> numbers;
    std::size_t start = 0;
    for (;;) {
        const auto colon = text->find(':', start);
        const std::string piece =
            trimmedSpacesAndTabs(std::string_view(*text).substr(start, colon == std::string::npos ? std::string::npos
                                                                                                    : colon - start));
        const std::string_view digits = std::string_view(piece).substr(piece.starts_with('+') ? 1 : 0);
        double number = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
            throw invalid;
        }
        numbers.push_back(number);
        if (colon == std::string::npos) {
            break;
        }
        start = colon + 1;
    }
    if (numbers.size() != 2 || !(numbers[0] > 0 && numbers[0] <= 100) || !(numbers[1] > 0 && numbers[1] <= 100)) {
        throw invalid;
    }
    return Size{numbers[0], numbers[1]};
}

std::string GuidePathRule::normalized(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    std::string result;
    for (const auto& part : parts) {
        result += "/" + part;
    }
    return result.empty() ? "/" : result;
}

std::optional<std::string> GuidePathRule::refusal(const std::string& path, bool exists,
                                                  const std::set<std::string, std::less<>>& writtenThisRun) {
    const std::string standard = normalized(path);
    if (!exists || writtenThisRun.contains(standard)) {
        return std::nullopt;
    }
    return standard + " already exists, and this guide didn't write it. Choose another path.";
}

// MARK: Window frames

GuideWindowFrame GuideWindowFrame::parse(const JSONValue& window) {
    const AITutorialArgs::Invalid invalid(
        "window must be {width, height} in screen points, each from 200 to 10000, with x and y (the top-left corner, "
        "both or neither) to move it too.");
    const auto side = [&](std::string_view key) {
        const JSONValue* value = window[key];
        const auto number = value ? value->number() : std::nullopt;
        if (!number || !(*number >= minSide && *number <= maxSide)) {
            throw invalid;
        }
        return *number;
    };
    GuideWindowFrame frame;
    frame.size = Size{side("width"), side("height")};
    const JSONValue* x = window["x"];
    const JSONValue* y = window["y"];
    const bool hasX = x != nullptr && !x->isNull();
    const bool hasY = y != nullptr && !y->isNull();
    if (hasX != hasY) {
        throw invalid;
    }
    if (hasX) {
        const auto left = x->number();
        const auto top = y->number();
        if (!left || !top || !std::isfinite(*left) || !std::isfinite(*top)) {
            throw invalid;
        }
        frame.origin = Point{*left, *top};
    }
    return frame;
}

std::optional<Rect> GuideWindowFrame::placed(const Rect& current, const Rect& display) const {
    const Rect frame(origin.value_or(current.standardized().origin), size);
    if (display.insetBy(-0.5, -0.5).contains(frame)) {
        return frame;
    }
    return std::nullopt;
}

// MARK: Tool arguments

GuideShotRequest GuideShotRequest::read(const JSONValue& arguments, bool webpAvailable) {
    using AITutorialArgs::Invalid;
    GuideShotRequest request;
    request.session = AITutorialArgs::session(arguments);

    const JSONValue* path = present(arguments, "path");
    if (path == nullptr || path->string() == nullptr || !path->string()->starts_with("/")) {
        throw Invalid("path must be absolute.");
    }
    request.path = GuidePathRule::normalized(*path->string());
    const std::string name = request.path.substr(request.path.rfind('/') + 1);
    const auto dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : TextRules::lowercased(name.substr(dot + 1));
    if (extension == "png") {
        request.format = "png";
    } else if (extension == "jpg" || extension == "jpeg") {
        request.format = "jpg";
    } else if (extension == "webp") {
        if (!webpAvailable) {
            throw Invalid("This Mac can't write WebP; use .png.");
        }
        request.format = "webp";
    } else {
        throw Invalid("path must end in .png, .jpg or .webp.");
    }

    if (present(arguments, "step") != nullptr) {
        request.stepIndex = AITutorialArgs::stepIndex(arguments);
    }
    request.elementRef = AITutorialArgs::element(arguments);

    if (const JSONValue* mark = present(arguments, "mark")) {
        const std::string* text = mark->string();
        const auto parsed = text ? enumFromText<GuideMark>(*text) : std::nullopt;
        if (!parsed) {
            throw Invalid("mark must be \"arrow\", \"highlight\" or \"none\".");
        }
        request.mark = parsed;
    }

    if (const JSONValue* blur = present(arguments, "blur")) {
        const auto* items = blur->array();
        if (items == nullptr) {
            throw Invalid("blur must be a list of element numbers or rectangles.");
        }
        for (const JSONValue& item : *items) {
            if (item.number()) {
                const auto element = ToolArguments::wholeNumber(item);
                if (!element || *element < 0) {
                    throw Invalid("blur elements must be element numbers (the #12 in tavrin_read_screen's list).");
                }
                request.blur.push_back(GuideBlur::ofElement(*element));
            } else if (const auto rect = argumentRect(item)) {
                request.blur.push_back(GuideBlur::ofRect(*rect));
            } else {
                throw Invalid(rectangleSentence("Each blur rectangle"));
            }
        }
    }

    if (const JSONValue* hide = present(arguments, "hide_private_info")) {
        if (!hide->boolean()) {
            throw Invalid("hide_private_info must be true or false.");
        }
        request.hidePrivateInfo = hide->boolean();
    }

    if (const JSONValue* crop = present(arguments, "crop")) {
        request.crop = argumentRect(*crop);
        if (!request.crop) {
            throw Invalid(rectangleSentence("crop"));
        }
    }

    if (const JSONValue* label = present(arguments, "label")) {
        if (label->string() == nullptr) {
            throw Invalid("label must be text.");
        }
        if (TextRules::characterCount(*label->string()) > labelLimit) {
            throw Invalid("label must be " + std::to_string(labelLimit) + " characters or fewer.");
        }
        request.label = *label->string();
    }

    if (const JSONValue* aspect = present(arguments, "aspect")) {
        request.aspect = GuideAspect::parse(*aspect);
    }
    request.windowTitle = WindowTitleMatch::argument(arguments);
    return request;
}

GuideStart AITutorialArgs::guideStart(const JSONValue& arguments) {
    GuideStart start;
    start.session = session(arguments);
    if (const JSONValue* background = present(arguments, "background")) {
        if (background->string() == nullptr || background->string()->empty()) {
            throw Invalid("background must be the name of a background, as text.");
        }
        start.background = *background->string();
    }
    if (const JSONValue* aspect = present(arguments, "aspect")) {
        start.aspect = GuideAspect::parse(*aspect);
    }
    if (const JSONValue* appearance = present(arguments, "appearance")) {
        const std::string* text = appearance->string();
        const auto parsed = text ? enumFromText<GuideAppearance>(*text) : std::nullopt;
        if (!parsed) {
            throw Invalid("appearance must be \"light\" or \"dark\".");
        }
        start.appearance = parsed;
    }
    if (const JSONValue* window = present(arguments, "window")) {
        start.window = GuideWindowFrame::parse(*window);
    }
    return start;
}

}  // namespace tavrin

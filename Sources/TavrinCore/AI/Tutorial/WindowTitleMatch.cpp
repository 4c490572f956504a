#include "TavrinCore/AI/Tutorial/WindowTitleMatch.h"

#include "TavrinCore/AI/TextRules.h"

namespace tavrin::WindowTitleMatch {

std::optional<std::string> argument(const JSONValue& arguments) {
    const auto* object = arguments.object();
    if (object == nullptr || object->empty()) {
        return std::nullopt;
    }
    const JSONValue* value = arguments["window_title"];
    if (value == nullptr || value->isNull()) {
        return std::nullopt;
    }
    if (const auto* title = value->string(); title != nullptr && !TextRules::isBlank(*title)) {
        return *title;
    }
    throw AITutorialArgs::Invalid("window_title must be a window's title, as text.");
}

std::variant<std::size_t, AITutorialArgs::Invalid> pick(const std::string& wanted, const std::vector<std::string>& titles,
                                                        const std::string& appName) {
    std::vector<std::size_t> matches;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        if (titles[i] == wanted) {
            matches.push_back(i);
        }
    }
    if (matches.empty()) {
        const std::string normalWanted = TextRules::normalized(wanted);
        for (std::size_t i = 0; i < titles.size(); ++i) {
            if (TextRules::normalized(titles[i]) == normalWanted) {
                matches.push_back(i);
            }
        }
    }
    if (matches.size() == 1) {
        return matches.front();
    }
    if (matches.size() > 1) {
        return AITutorialArgs::Invalid(appName + " has " + std::to_string(matches.size()) +
                                       " windows titled \u201C" + wanted +
                                       "\u201D, so Tavrin can't tell which; bring the one you mean to the front and "
                                       "leave window_title out.");
    }
    std::string list;
    for (const auto& title : titles) {
        if (!title.empty()) {
            list += (list.empty() ? "\u201C" : ", \u201C") + title + "\u201D";
        }
    }
    return AITutorialArgs::Invalid(appName + " has no window titled \u201C" + wanted + "\u201D; " +
                                   (list.empty() ? "none of its windows has a title" : "its windows are " + list) + ".");
}

}  // namespace tavrin::WindowTitleMatch

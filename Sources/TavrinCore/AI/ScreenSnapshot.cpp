#include "TavrinCore/AI/ScreenSnapshot.h"

#include <algorithm>
#include <cctype>

#include "TavrinCore/AI/TextRules.h"
#include "TavrinCore/AI/TutorialScript.h"

namespace tavrin {

namespace {

constexpr std::size_t displayTitleCharacters = 80;
constexpr std::size_t suggestionCount = 5;

std::string placeText(const Rect& frame) {
    const Point centre = ScreenSnapshot::clickPoint(frame);
    return TextRules::wholeNumber(centre.x) + "," + TextRules::wholeNumber(centre.y);
}

std::string quotedText(const std::string& text) { return "\"" + text + "\""; }

std::string joinedWith(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string result;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            result += separator;
        }
        result += pieces[i];
    }
    return result;
}

std::vector<ScreenElement> roleMatches(const std::vector<ScreenElement>& elements, const ElementTarget& target) {
    const std::string wanted = TextRules::normalized(target.role.value_or(""));
    if (wanted.empty()) {
        return elements;
    }
    std::vector<ScreenElement> kept;
    std::copy_if(elements.begin(), elements.end(), std::back_inserter(kept),
                 [&](const ScreenElement& element) { return TextRules::normalized(element.role) == wanted; });
    return kept;
}

std::vector<ScreenElement> pick(const std::vector<ScreenElement>& elements, const std::string& wantedTitle) {
    if (wantedTitle.empty()) {
        return elements;
    }
    std::vector<ScreenElement> exact;
    std::vector<ScreenElement> prefixed;
    for (const auto& element : elements) {
        const std::string title = TextRules::normalized(element.title);
        if (title == wantedTitle) {
            exact.push_back(element);
        } else if (title.starts_with(wantedTitle)) {
            prefixed.push_back(element);
        }
    }
    return exact.empty() ? prefixed : exact;
}

std::vector<ScreenElement> withEnabled(std::vector<ScreenElement> elements, bool enabled) {
    std::erase_if(elements, [&](const ScreenElement& element) { return element.enabled != enabled; });
    return elements;
}

std::string describeTarget(const ElementTarget& target) {
    std::string text = target.role && !target.role->empty() ? *target.role : "element";
    if (target.title && !target.title->empty()) {
        text += " named " + quotedText(*target.title);
    }
    return text;
}

std::size_t editDistance(const std::string& a, const std::string& b) {
    const auto first = TextRules::characters(a);
    const auto second = TextRules::characters(b);
    std::vector<std::size_t> row(second.size() + 1);
    for (std::size_t j = 0; j <= second.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= first.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= second.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (first[i - 1] == second[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[second.size()];
}

std::vector<std::string> nearestTitles(const std::string& wanted, const std::vector<ScreenElement>& elements) {
    std::vector<std::string> titles;
    for (const auto& element : elements) {
        if (!element.title.empty() && std::find(titles.begin(), titles.end(), element.title) == titles.end()) {
            titles.push_back(element.title);
        }
    }
    if (!wanted.empty()) {
        std::vector<std::pair<long long, std::string>> scored;
        for (auto& title : titles) {
            const std::string normal = TextRules::normalized(title);
            const bool contains = normal.find(wanted) != std::string::npos || wanted.find(normal) != std::string::npos;
            scored.emplace_back(contains ? -1 : static_cast<long long>(editDistance(normal, wanted)), std::move(title));
        }
        std::stable_sort(scored.begin(), scored.end(),
                         [](const auto& left, const auto& right) { return left.first < right.first; });
        titles.clear();
        for (auto& [score, title] : scored) {
            titles.push_back(std::move(title));
        }
    }
    if (titles.size() > suggestionCount) {
        titles.resize(suggestionCount);
    }
    return titles;
}

}  // namespace

// MARK: Elements

std::string ScreenElement::plainRole(std::string_view axRole, const std::optional<std::string>&,
                                     const std::optional<std::string>& parentRole) {
    if (axRole == "AXButton") {
        return "button";
    }
    if (axRole == "AXTextField" || axRole == "AXTextArea") {
        return "text field";
    }
    if (axRole == "AXLink") {
        return "link";
    }
    if (axRole == "AXMenuItem") {
        return "menu item";
    }
    if (axRole == "AXCheckBox") {
        return "checkbox";
    }
    if (axRole == "AXRadioButton") {
        return parentRole == "AXTabGroup" ? "tab" : "radio button";
    }
    if (axRole == "AXPopUpButton") {
        return "pop-up button";
    }
    if (axRole == "AXTab") {
        return "tab";
    }
    std::string_view rest = axRole.starts_with("AX") ? axRole.substr(2) : axRole;
    std::string words;
    for (const char c : rest) {
        if (c >= 'A' && c <= 'Z' && !words.empty() && words.back() != ' ') {
            words += ' ';
        }
        words += c;
    }
    return TextRules::lowercased(words);
}

std::string ScreenElement::displayTitle() const {
    std::string line;
    std::string piece;
    const auto flush = [&] {
        if (!piece.empty()) {
            line += line.empty() ? piece : " " + piece;
            piece.clear();
        }
    };
    for (const auto& character : TextRules::characters(title)) {
        if (TextRules::isBlank(character)) {
            flush();
        } else {
            piece += character;
        }
    }
    flush();
    auto characters = TextRules::characters(line);
    if (characters.size() <= displayTitleCharacters) {
        return line;
    }
    characters.resize(displayTitleCharacters);
    return joinedWith(characters, "") + "\u2026";
}

// MARK: Describing

std::string ScreenSnapshot::frameText(const Rect& rect) {
    const Rect r = rect.standardized();
    return TextRules::wholeNumber(r.x()) + "," + TextRules::wholeNumber(r.y()) + "," +
           TextRules::wholeNumber(r.width()) + "," + TextRules::wholeNumber(r.height());
}

Point ScreenSnapshot::clickPoint(const Rect& rect) {
    const Rect r = rect.standardized();
    return {r.x() + r.width() / 2, r.y() + r.height() / 2};
}

std::string ScreenSnapshot::describe(std::int64_t limit, bool frames) const {
    std::vector<std::string> lines{std::string(positionsNote)};
    if (frames) {
        lines.emplace_back(framesNote);
        lines.push_back("Window frame " + frameText(windowFrame));
    }
    const std::size_t shown =
        limit <= 0 ? 0 : std::min(elements.size(), static_cast<std::size_t>(limit));
    for (std::size_t i = 0; i < shown; ++i) {
        const ScreenElement& element = elements[i];
        std::string line = "#" + std::to_string(element.ref) + " " + element.role;
        const std::string title = element.displayTitle();
        if (!title.empty()) {
            line += " " + quotedText(title);
        }
        line += " at " + placeText(element.frame);
        if (frames) {
            line += " frame " + frameText(element.frame);
        }
        if (!element.enabled) {
            line += " (disabled)";
        }
        if (element.focused) {
            line += " (focused)";
        }
        lines.push_back(std::move(line));
    }
    if (shown < elements.size()) {
        lines.push_back("\u2026 and " + std::to_string(elements.size() - shown) + " more not shown");
    }
    if (partialReason) {
        lines.push_back("\u2026 (partial: " + *partialReason + ")");
    }
    if (note) {
        lines.push_back("Note: " + *note);
    }
    return joinedWith(lines, "\n");
}

// MARK: Matching

std::vector<ScreenElement> ScreenSnapshot::candidates(const ElementTarget& target) const {
    return pick(withEnabled(roleMatches(elements, target), true), TextRules::normalized(target.title.value_or("")));
}

TargetMatch ScreenSnapshot::match(const ElementTarget& target) const {
    const auto found = candidates(target);
    const std::string what = describeTarget(target);
    if (!found.empty() && target.index) {
        const std::int64_t index = *target.index;
        if (index < 0 || static_cast<std::size_t>(index) >= found.size()) {
            return TargetMatch::notFound("Asked for " + what + " index " + std::to_string(index) + " but only " +
                                         std::to_string(found.size()) + " match.");
        }
        return TargetMatch::found(found[static_cast<std::size_t>(index)]);
    }
    if (found.size() == 1) {
        return TargetMatch::found(found.front());
    }
    if (found.size() > 1) {
        return TargetMatch::ambiguous(found);
    }
    const std::string wantedTitle = TextRules::normalized(target.title.value_or(""));
    const auto roles = roleMatches(elements, target);
    const auto disabled = pick(withEnabled(roles, false), wantedTitle);
    if (!disabled.empty()) {
        return TargetMatch::notFound(
            "No " + what + " found; " +
            (disabled.size() == 1 ? std::string("one is on screen but disabled")
                                  : std::to_string(disabled.size()) + " are on screen but disabled") +
            ".");
    }
    const auto titles = nearestTitles(wantedTitle, withEnabled(roles, true));
    if (titles.empty()) {
        return TargetMatch::notFound("No " + what + " found. Nothing like it is on screen.");
    }
    std::vector<std::string> quoted;
    for (const auto& title : titles) {
        quoted.push_back(quotedText(title));
    }
    return TargetMatch::notFound("No " + what + " found. Nearest on screen: " + joinedWith(quoted, ", ") + ".");
}

std::optional<std::string> TargetMatch::refusal() const {
    switch (kind) {
    case Kind::found: return std::nullopt;
    case Kind::notFound: return message;
    case Kind::ambiguous: break;
    }
    const ScreenElement& first = elements.front();
    const std::string firstTitle = TextRules::lowercased(first.displayTitle());
    const bool alike = std::all_of(elements.begin(), elements.end(), [&](const ScreenElement& element) {
        return element.role == first.role && TextRules::lowercased(element.displayTitle()) == firstTitle;
    });
    std::vector<std::string> listed;
    for (const auto& element : elements) {
        std::string item = "#" + std::to_string(element.ref) + " ";
        if (!alike) {
            item += element.role + " ";
            const std::string title = element.displayTitle();
            if (!title.empty()) {
                item += quotedText(title) + " ";
            }
        }
        listed.push_back(item + "at " + placeText(element.frame));
    }
    std::string sentence = "Found " + std::to_string(elements.size());
    if (alike) {
        sentence += " " + first.role + "s";
        const std::string title = first.displayTitle();
        if (!title.empty()) {
            sentence += " named " + title;
        }
        sentence += ": ";
    } else {
        sentence += " matching elements: ";
    }
    return sentence + joinedWith(listed, ", ") + "; pass the element number you mean (e.g. element: " +
           std::to_string(first.ref) + ").";
}

}  // namespace tavrin

#include "TavrinCore/Motion/KeystrokeTrack.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include <QList>
#include <QString>
#include <QTextBoundaryFinder>

namespace tavrin {

namespace {

constexpr double fadeMs = 100;
constexpr double shiftedTypingMs = 1000;
constexpr double quickTypingMs = 1000;
constexpr double repeatMergeMs = 2000;

struct Modifier {
    std::string_view name;
    std::string_view symbol;
};
constexpr std::array<Modifier, 4> modifiers{{
    {"control", "⌃"},
    {"option", "⌥"},
    {"shift", "⇧"},
    {"command", "⌘"},
}};

struct NamedKey {
    char32_t character;
    std::string_view label;
};
constexpr std::array<NamedKey, 18> namedKeys{{
    {0x0009, "⇥"},     {0x000A, "↩"},  {0x000D, "↩"},     {0x001B, "esc"},        {0x007F, "⌫"},
    {0x0008, "⌫"},     {0x0020, "Space"}, {0xF700, "↑"},  {0xF701, "↓"},          {0xF702, "←"},
    {0xF703, "→"},     {0xF728, "⌦"},  {0xF729, "Home"},  {0xF72B, "End"},        {0xF72C, "Page Up"},
    {0xF72D, "Page Down"}, {0x0019, "⇥"}, {0x0003, "↩"},
}};

// Labels of one character that show even when single letters are hidden.
constexpr std::array<std::string_view, 9> alwaysShown{"⇥", "↩", "⌫", "⌦", "↑", "↓", "←", "→", "§"};

// A key down being grouped.
struct Down {
    std::vector<std::string> keys;
    double ms = 0;
    bool plain = false;
    bool shift = false;
    bool isLetter = false;
};

// The user-perceived characters of a text.
qsizetype characterCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0) {
        ++count;
    }
    return count;
}

QString firstCharacter(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return text.left(end > 0 ? end : text.size());
}

std::optional<Down> keyDown(const KeyEvent& event, double originMs) {
    if (!event.character) {
        return std::nullopt;
    }
    auto label = KeystrokeTrack::label(*event.character);
    if (!label) {
        return std::nullopt;
    }
    Down down;
    down.ms = event.processTimeMs - originMs;
    const std::vector<std::string> none;
    const std::vector<std::string>& held = event.activeModifiers ? *event.activeModifiers : none;
    for (const Modifier& modifier : modifiers) {
        if (std::find(held.begin(), held.end(), modifier.name) != held.end()) {
            down.keys.emplace_back(modifier.symbol);
        }
    }
    down.plain = down.keys.empty();
    down.shift = std::find(held.begin(), held.end(), "shift") != held.end();
    const QString character = QString::fromStdString(*event.character);
    if (characterCount(character) == 1) {
        const char32_t first = character.toUcs4().value(0);
        down.isLetter = QChar::isLetterOrNumber(first);
    }
    down.keys.push_back(std::move(*label));
    return down;
}

bool isShownAlone(const std::string& label) {
    if (std::find(alwaysShown.begin(), alwaysShown.end(), label) != alwaysShown.end()) {
        return true;
    }
    return characterCount(QString::fromStdString(label)) >= 2;
}

}  // namespace

std::optional<std::string> KeystrokeTrack::label(std::string_view character) {
    if (character.empty()) {
        return std::nullopt;
    }
    const QString text = QString::fromUtf8(character.data(), static_cast<qsizetype>(character.size()));
    const QString first = firstCharacter(text);
    const QList<uint> scalars = first.toUcs4();
    if (scalars.isEmpty()) {
        return std::nullopt;
    }
    if (scalars.size() == 1) {
        for (const NamedKey& named : namedKeys) {
            if (named.character == scalars.front()) {
                return std::string(named.label);
            }
        }
    }
    const char32_t scalar = scalars.front();
    if (scalar >= 0xF704 && scalar <= 0xF726) {
        return "F" + std::to_string(scalar - 0xF703);
    }
    if (QChar::isSpace(scalar)) {
        return std::nullopt;
    }
    const bool printable = std::any_of(scalars.begin(), scalars.end(),
                                       [](uint s) { return QChar::category(s) != QChar::Other_Control; });
    if (!printable) {
        return std::nullopt;
    }
    return text.toUpper().toStdString();
}

KeystrokeTrack::KeystrokeTrack(std::span<const KeyEvent> events, double originMs, bool showSingleLetters) {
    std::vector<const KeyEvent*> pressed;
    for (const KeyEvent& event : events) {
        if (!event.isPress() || event.isARepeat.value_or(false)) {
            continue;
        }
        if (!std::isfinite(event.processTimeMs)) {
            ++skippedEvents;
            continue;
        }
        pressed.push_back(&event);
    }
    std::stable_sort(pressed.begin(), pressed.end(),
                     [](const KeyEvent* a, const KeyEvent* b) { return a->processTimeMs < b->processTimeMs; });
    std::vector<Down> downs;
    downs.reserve(pressed.size());
    for (const KeyEvent* event : pressed) {
        if (auto down = keyDown(*event, originMs)) {
            downs.push_back(std::move(*down));
        }
    }

    // A shifted character followed by ordinary typing is typing; plain single letters show only when asked.
    std::vector<const Down*> kept;
    for (std::size_t i = 0; i < downs.size(); ++i) {
        const Down& cur = downs[i];
        if (i + 1 < downs.size()) {
            const Down& next = downs[i + 1];
            if (cur.shift && next.keys.size() == 1 && next.plain && next.ms - cur.ms < shiftedTypingMs) {
                continue;
            }
        }
        if (showSingleLetters || cur.keys.size() > 1 || isShownAlone(cur.keys.front())) {
            kept.push_back(&cur);
        }
    }

    struct Group {
        std::vector<const Down*> downs;
    };
    std::vector<Group> groups;
    for (const Down* down : kept) {
        if (!groups.empty()) {
            const Down& groupFirst = *groups.back().downs.front();
            if (showSingleLetters && groupFirst.plain && groupFirst.isLetter && down->plain && down->isLetter &&
                down->ms - groupFirst.ms < quickTypingMs) {
                groups.pop_back();  // quick typing shows nothing
                continue;
            }
            const Down& groupLast = *groups.back().downs.back();
            if (groupFirst.keys == down->keys && down->ms - groupLast.ms <= repeatMergeMs) {
                groups.back().downs.push_back(down);
                continue;
            }
        }
        groups.push_back({{down}});
    }

    presses.reserve(groups.size());
    for (const Group& group : groups) {
        const Down& first = *group.downs.front();
        presses.push_back({first.keys, first.ms, group.downs.back()->ms, first.ms - fadeMs});
    }
}

std::optional<KeystrokeTrack::Visible> KeystrokeTrack::visibleAt(double t) const {
    if (std::isnan(t)) {
        return std::nullopt;
    }
    const auto after = std::upper_bound(presses.begin(), presses.end(), t,
                                        [](double time, const Press& press) { return time < press.displayStartMs; });
    if (after == presses.begin()) {
        return std::nullopt;
    }
    const Press& press = *(after - 1);
    if (t > press.displayEndMs()) {
        return std::nullopt;
    }
    auto fraction = [](double value) { return std::clamp(value / fadeMs, 0.0, 1.0); };
    const double appear = fraction(t - press.displayStartMs);
    double out = fraction(press.displayEndMs() - t);
    if (after != presses.end()) {
        out = std::min(out, fraction(after->displayStartMs - t));
    }
    return Visible{&press, std::min(out, appear), appear};
}

}  // namespace tavrin

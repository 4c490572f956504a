#include "TavrinCore/Recording/SizeMenus.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "TavrinCore/Controls/SizePresets.h"

namespace tavrin::SizeMenus {

namespace {

// The shortest text that reads back as the number: "100", "0.5".
std::string numberText(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string wholeText(double value) {
    return std::to_string(static_cast<long long>(std::trunc(value)));
}

SizeMenuEntry sizeItem(Size size, const std::optional<Size>& current, Size bounds) {
    SizeMenuEntry entry;
    entry.title = title(size);
    entry.checked = current && *current == size;
    entry.enabled = SizePresets::fits(size, bounds);
    entry.action = SizeMenuEntry::Action::apply;
    entry.size = size;
    return entry;
}

}  // namespace

std::string title(Size size) { return wholeText(size.width) + " × " + wholeText(size.height); }

std::vector<SizeMenuEntry> presets(const std::optional<Size>& current, Size bounds) {
    std::vector<SizeMenuEntry> entries;
    for (const Size& size : SizePresets::common()) {
        entries.push_back(sizeItem(size, current, bounds));
    }
    entries.push_back(SizeMenuEntry::separator());
    for (const SizePresetGroup& group : SizePresets::groups()) {
        SizeMenuEntry submenu{SizeMenuEntry::Kind::submenu, group.title};
        SizeMenuEntry fit{SizeMenuEntry::Kind::item, "Fit to Screen"};
        fit.action = SizeMenuEntry::Action::apply;
        fit.size = SizePresets::fit(group.ratio, bounds);
        submenu.entries.push_back(fit);
        submenu.entries.push_back(SizeMenuEntry::separator());
        for (const Size& size : group.sizes) {
            submenu.entries.push_back(sizeItem(size, current, bounds));
        }
        entries.push_back(std::move(submenu));
    }
    return entries;
}

std::vector<SizeMenuEntry> saved(const std::vector<Size>& savedSizes, const std::optional<Size>& current) {
    std::vector<SizeMenuEntry> entries;
    bool currentIsSaved = false;
    for (const Size& size : savedSizes) {
        SizeMenuEntry item{SizeMenuEntry::Kind::item, title(size)};
        item.checked = current && *current == size;
        currentIsSaved = currentIsSaved || item.checked;
        item.action = SizeMenuEntry::Action::apply;
        item.size = size;
        entries.push_back(std::move(item));
    }
    if (savedSizes.empty()) {
        SizeMenuEntry none{SizeMenuEntry::Kind::item, "No saved sizes"};
        none.enabled = false;
        entries.push_back(std::move(none));
    }
    entries.push_back(SizeMenuEntry::separator());
    SizeMenuEntry save{SizeMenuEntry::Kind::item, "Save Current Size"};
    save.enabled = current && !currentIsSaved;
    if (current) {
        save.action = SizeMenuEntry::Action::save;
        save.size = *current;
    }
    entries.push_back(std::move(save));
    if (!savedSizes.empty()) {
        SizeMenuEntry remove{SizeMenuEntry::Kind::submenu, "Delete Saved Sizes"};
        for (const Size& size : savedSizes) {
            SizeMenuEntry item{SizeMenuEntry::Kind::item, "Delete " + title(size)};
            item.action = SizeMenuEntry::Action::remove;
            item.size = size;
            remove.entries.push_back(std::move(item));
        }
        entries.push_back(std::move(remove));
    }
    return entries;
}

std::vector<SizeMenuEntry> windowPresets(Size windowSize, Size bounds) {
    std::vector<SizeMenuEntry> entries{{SizeMenuEntry::Kind::header, "Resize window"}};
    for (SizeMenuEntry& entry : presets(windowSize, bounds)) {
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<Size> removing(const std::vector<Size>& savedSizes, Size size) {
    std::vector<Size> kept;
    for (const Size& saved : savedSizes) {
        if (!(saved == size)) {
            kept.push_back(saved);
        }
    }
    return kept;
}

std::string rectText(const Rect& rect) {
    return "{{" + numberText(rect.minX()) + ", " + numberText(rect.minY()) + "}, {" +
           numberText(rect.width()) + ", " + numberText(rect.height()) + "}}";
}

std::optional<Rect> rectFromText(const std::string& text) {
    double numbers[4];
    int found = 0;
    const char* cursor = text.c_str();
    while (*cursor && found < 4) {
        if ((*cursor >= '0' && *cursor <= '9') || *cursor == '-' || *cursor == '+' || *cursor == '.') {
            char* end = nullptr;
            const double value = std::strtod(cursor, &end);
            if (end != cursor) {
                numbers[found++] = value;
                cursor = end;
                continue;
            }
        }
        ++cursor;
    }
    if (found < 4) {
        return std::nullopt;
    }
    return Rect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

std::optional<Rect> restoredArea(const std::string& text, const std::optional<Rect>& displayBounds) {
    const std::optional<Rect> stored = rectFromText(text);
    if (!stored || !displayBounds) {
        return std::nullopt;
    }
    const Rect clipped = stored->intersection(*displayBounds);
    if (clipped.isNull()) {
        return std::nullopt;
    }
    const Rect area = clipped.integral();
    return isRemembered(area) ? std::optional<Rect>(area) : std::nullopt;
}

bool isRemembered(const Rect& area) {
    return area.width() >= minimumRememberedSide && area.height() >= minimumRememberedSide;
}

}  // namespace tavrin::SizeMenus

#pragma once

#include <QIcon>
#include <QSize>

#include <array>
#include <optional>
#include <string_view>

namespace tavrin {

// The application's own SVG icons in the "Icons" resource folder, drawn in the current tint (mask icons).
class BundledIcon {
public:
    enum Case { modeDisplay, modeWindow, modeArea, modeDevice, statusTavrin, background, addClip };

    constexpr BundledIcon(Case value) : value_(value) {}
    // The icon whose file stem is exactly the text.
    static std::optional<BundledIcon> fromRawValue(std::string_view rawValue);
    static const std::array<BundledIcon, 7>& allCases();
    static constexpr QSize size{24, 24};

    std::string_view rawValue() const;
    Case value() const { return value_; }
    // The vector icon, cached once loaded; absent when the folder or file is missing or unreadable (and then
    // tried again on the next call). Needs a QGuiApplication.
    std::optional<QIcon> image() const;

    bool operator==(const BundledIcon&) const = default;

private:
    Case value_;
};

}  // namespace tavrin

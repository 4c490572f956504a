#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "TavrinCore/Foundation/JSONEnumTexts.h"

namespace tavrin {

// What fills the backdrop of a window shot that is not transparent; stored by its integer.
enum class WindowBackgroundSource : std::int64_t { desktopWallpaper = 0, plainColor = 1, customWallpaper = 2 };

namespace WindowBackgroundSources {
inline constexpr std::array allCases{WindowBackgroundSource::desktopWallpaper, WindowBackgroundSource::plainColor,
                                     WindowBackgroundSource::customWallpaper};
std::optional<WindowBackgroundSource> fromRawValue(std::int64_t raw);
}  // namespace WindowBackgroundSources

// The backdrop of window shots. Stored by the preferences as two switches and a background source.
enum class WindowBackdropStyle { wallpaper, transparent, color, image, trimShadow };

template <>
struct JSONEnumTexts<WindowBackdropStyle> {
    static constexpr std::string_view name = "WindowBackdropStyle";
    static constexpr std::array<std::pair<WindowBackdropStyle, std::string_view>, 5> texts{
        {{WindowBackdropStyle::wallpaper, "wallpaper"},
         {WindowBackdropStyle::transparent, "transparent"},
         {WindowBackdropStyle::color, "color"},
         {WindowBackdropStyle::image, "image"},
         {WindowBackdropStyle::trimShadow, "trimShadow"}}};
};

namespace WindowBackdropStyles {

inline constexpr std::array allCases{WindowBackdropStyle::wallpaper, WindowBackdropStyle::transparent,
                                     WindowBackdropStyle::color, WindowBackdropStyle::image,
                                     WindowBackdropStyle::trimShadow};

WindowBackdropStyle make(bool transparent, bool shadow, WindowBackgroundSource source);
std::optional<WindowBackgroundSource> source(WindowBackdropStyle style);
bool isTransparent(WindowBackdropStyle style);
bool keepsShadow(WindowBackdropStyle style);
std::string_view title(WindowBackdropStyle style);

// What one capture does: Shift swaps transparent and backdropped shots, Option drops the shadow.
struct CaptureChoice {
    bool transparent = false;
    bool shadow = false;
    bool operator==(const CaptureChoice&) const = default;
};
CaptureChoice capture(WindowBackdropStyle style, bool optionHeld, bool shiftHeld);

}  // namespace WindowBackdropStyles

// The backdrop of area shots, stored by its text.
enum class CaptureBackdropStyle { wallpaper, gradient, color, image, none };

template <>
struct JSONEnumTexts<CaptureBackdropStyle> {
    static constexpr std::string_view name = "CaptureBackdropStyle";
    static constexpr std::array<std::pair<CaptureBackdropStyle, std::string_view>, 5> texts{
        {{CaptureBackdropStyle::wallpaper, "wallpaper"},
         {CaptureBackdropStyle::gradient, "gradient"},
         {CaptureBackdropStyle::color, "color"},
         {CaptureBackdropStyle::image, "image"},
         {CaptureBackdropStyle::none, "none"}}};
};

namespace CaptureBackdropStyles {
inline constexpr std::array allCases{CaptureBackdropStyle::wallpaper, CaptureBackdropStyle::gradient,
                                     CaptureBackdropStyle::color, CaptureBackdropStyle::image,
                                     CaptureBackdropStyle::none};
std::string_view title(CaptureBackdropStyle style);
}  // namespace CaptureBackdropStyles

}  // namespace tavrin

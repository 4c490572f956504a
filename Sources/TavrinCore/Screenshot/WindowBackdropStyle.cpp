#include "TavrinCore/Screenshot/WindowBackdropStyle.h"

namespace tavrin {

std::optional<WindowBackgroundSource> WindowBackgroundSources::fromRawValue(std::int64_t raw) {
    for (const auto source : allCases) {
        if (static_cast<std::int64_t>(source) == raw) {
            return source;
        }
    }
    return std::nullopt;
}

WindowBackdropStyle WindowBackdropStyles::make(bool transparent, bool shadow, WindowBackgroundSource source) {
    if (transparent) {
        return shadow ? WindowBackdropStyle::transparent : WindowBackdropStyle::trimShadow;
    }
    switch (source) {
        case WindowBackgroundSource::desktopWallpaper:
            return WindowBackdropStyle::wallpaper;
        case WindowBackgroundSource::plainColor:
            return WindowBackdropStyle::color;
        case WindowBackgroundSource::customWallpaper:
            return WindowBackdropStyle::image;
    }
    return WindowBackdropStyle::wallpaper;
}

std::optional<WindowBackgroundSource> WindowBackdropStyles::source(WindowBackdropStyle style) {
    switch (style) {
        case WindowBackdropStyle::wallpaper:
            return WindowBackgroundSource::desktopWallpaper;
        case WindowBackdropStyle::color:
            return WindowBackgroundSource::plainColor;
        case WindowBackdropStyle::image:
            return WindowBackgroundSource::customWallpaper;
        case WindowBackdropStyle::transparent:
        case WindowBackdropStyle::trimShadow:
            return std::nullopt;
    }
    return std::nullopt;
}

bool WindowBackdropStyles::isTransparent(WindowBackdropStyle style) {
    return style == WindowBackdropStyle::transparent || style == WindowBackdropStyle::trimShadow;
}

bool WindowBackdropStyles::keepsShadow(WindowBackdropStyle style) {
    return style != WindowBackdropStyle::trimShadow;
}

std::string_view WindowBackdropStyles::title(WindowBackdropStyle style) {
    switch (style) {
        case WindowBackdropStyle::wallpaper:
            return "Wallpaper";
        case WindowBackdropStyle::transparent:
            return "Transparent";
        case WindowBackdropStyle::color:
            return "Color";
        case WindowBackdropStyle::image:
            return "Image";
        case WindowBackdropStyle::trimShadow:
            return "Trim shadow";
    }
    return "Wallpaper";
}

WindowBackdropStyles::CaptureChoice WindowBackdropStyles::capture(WindowBackdropStyle style, bool optionHeld,
                                                                  bool shiftHeld) {
    return {isTransparent(style) != shiftHeld, style != WindowBackdropStyle::trimShadow && !optionHeld};
}

std::string_view CaptureBackdropStyles::title(CaptureBackdropStyle style) {
    switch (style) {
        case CaptureBackdropStyle::wallpaper:
            return "Wallpaper";
        case CaptureBackdropStyle::gradient:
            return "Gradient";
        case CaptureBackdropStyle::color:
            return "Color";
        case CaptureBackdropStyle::image:
            return "Image";
        case CaptureBackdropStyle::none:
            return "None";
    }
    return "None";
}

}  // namespace tavrin

#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "TavrinCore/Foundation/JSONEnumTexts.h"

namespace tavrin {

// The file formats a screenshot is saved in, stored by their raw text.
enum class ImageFormat { png, jpg, webp };

template <>
struct JSONEnumTexts<ImageFormat> {
    static constexpr std::string_view name = "ImageFormat";
    static constexpr std::array<std::pair<ImageFormat, std::string_view>, 3> texts{
        {{ImageFormat::png, "png"}, {ImageFormat::jpg, "jpg"}, {ImageFormat::webp, "webp"}}};
};

namespace ImageFormats {

inline constexpr std::array allCases{ImageFormat::png, ImageFormat::jpg, ImageFormat::webp};

constexpr std::string_view title(ImageFormat format) {
    switch (format) {
        case ImageFormat::png:
            return "PNG";
        case ImageFormat::jpg:
            return "JPEG";
        case ImageFormat::webp:
            return "WebP";
    }
    return "PNG";
}

// The name Qt's image writers know the format by.
constexpr const char* writerFormat(ImageFormat format) {
    switch (format) {
        case ImageFormat::png:
            return "png";
        case ImageFormat::jpg:
            return "jpeg";
        case ImageFormat::webp:
            return "webp";
    }
    return "png";
}

// Whether an image writer for WebP is installed; asked anew on each call.
bool webpAvailable();

}  // namespace ImageFormats

// The compression steps of lossy formats, stored by their raw text.
enum class ImageQuality { maximum, high, medium, low };

template <>
struct JSONEnumTexts<ImageQuality> {
    static constexpr std::string_view name = "ImageQuality";
    static constexpr std::array<std::pair<ImageQuality, std::string_view>, 4> texts{{{ImageQuality::maximum, "maximum"},
                                                                                     {ImageQuality::high, "high"},
                                                                                     {ImageQuality::medium, "medium"},
                                                                                     {ImageQuality::low, "low"}}};
};

namespace ImageQualities {

inline constexpr std::array allCases{ImageQuality::maximum, ImageQuality::high, ImageQuality::medium,
                                     ImageQuality::low};

constexpr std::string_view title(ImageQuality quality) {
    switch (quality) {
        case ImageQuality::maximum:
            return "Maximum";
        case ImageQuality::high:
            return "High";
        case ImageQuality::medium:
            return "Medium";
        case ImageQuality::low:
            return "Low";
    }
    return "Maximum";
}

constexpr double compressionQuality(ImageQuality quality) {
    switch (quality) {
        case ImageQuality::maximum:
            return 1.0;
        case ImageQuality::high:
            return 0.85;
        case ImageQuality::medium:
            return 0.7;
        case ImageQuality::low:
            return 0.5;
    }
    return 1.0;
}

}  // namespace ImageQualities

}  // namespace tavrin

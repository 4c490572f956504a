#include "TavrinCore/Export/ExportQuality.h"

namespace tavrin::ExportQualities {

namespace {

struct Row {
    std::string_view raw;
    std::string_view title;
    double bitrateFactor;
    int quantizer;
};

const Row& row(ExportQuality quality) {
    static constexpr Row rows[] = {
        {"studio", "Studio", 0.3, 14},
        {"social-media", "Social Media", 0.05, 24},
        {"web-high", "Web", 0.0175, 30},
        {"web-low", "Web (Low)", 0.0075, 42},
    };
    return rows[static_cast<int>(quality)];
}

}  // namespace

std::string_view rawValue(ExportQuality quality) { return row(quality).raw; }
std::string_view title(ExportQuality quality) { return row(quality).title; }
double bitrateFactor(ExportQuality quality) { return row(quality).bitrateFactor; }
int quantizer(ExportQuality quality) { return row(quality).quantizer; }

std::optional<ExportQuality> fromRawValue(std::string_view raw) {
    for (const ExportQuality quality : allCases) {
        if (rawValue(quality) == raw) {
            return quality;
        }
    }
    return std::nullopt;
}

}  // namespace tavrin::ExportQualities

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/JSONFields.h"
#include "TavrinCore/Foundation/Point01.h"

namespace tavrin {

struct GradientStop {
    std::string color;
    // Position along the gradient, 0 at start to 1 at end.
    double at = 0;

    GradientStop() = default;
    GradientStop(std::string color, double at) : color(std::move(color)), at(at) {}

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("color", self.color);
        visit("at", self.at);
    }
    TAVRIN_JSON_FIELDS(GradientStop)
    bool operator==(const GradientStop&) const = default;
};

// A linear gradient; its stops are kept in stored order, unsorted and unchecked.
struct GradientConfig {
    Point01 start = {0, 0};
    Point01 end = {1, 1};
    std::vector<GradientStop> stops = {{"#4776e6", 0}, {"#8e54e9", 1}};

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("start", self.start);
        visit("end", self.end);
        visit("stops", self.stops);
    }
    TAVRIN_JSON_FIELDS(GradientConfig)
    bool operator==(const GradientConfig&) const = default;
};

struct MeshConfig {
    double speed = 0.3;
    double intensity = 0.75;

    // What a mesh background without settings moves and colours with.
    static MeshConfig defaults() { return {}; }

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("speed", self.speed);
        visit("intensity", self.intensity);
    }
    TAVRIN_JSON_FIELDS(MeshConfig)
    bool operator==(const MeshConfig&) const = default;
};

struct NoneFillConfig {
    std::string color = "#000000";
    // Fill the stage with a blurred copy of the recording instead of the colour.
    bool blurRecording = false;

    // What a "none" background without settings fills with.
    static NoneFillConfig defaults() { return {}; }

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("color", self.color);
        visit("blurRecording", self.blurRecording);
    }
    TAVRIN_JSON_FIELDS(NoneFillConfig)
    bool operator==(const NoneFillConfig&) const = default;
};

// The background behind the screen. It holds the settings of every kind at once, so switching the kind keeps
// the others'; the type text is kept as read and an unknown one draws like "system".
struct BackgroundConfig {
    static constexpr std::string_view systemType = "system";
    static constexpr std::string_view imageType = "image";
    static constexpr std::string_view colorType = "color";
    static constexpr std::string_view gradientType = "gradient";
    static constexpr std::string_view meshType = "mesh";
    static constexpr std::string_view noneType = "none";

    std::string type = std::string(systemType);
    std::string color = "#4776e6";
    GradientConfig gradient;
    std::string systemName = "macOS/san-francisco-dark.jpg";
    Nullable<std::string> image;
    double blur = 0;
    std::optional<MeshConfig> mesh;
    std::optional<NoneFillConfig> noneFill;

    bool isNone() const { return type == noneType; }

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("type", self.type);
        visit("color", self.color);
        visit("gradient", self.gradient);
        visit("systemName", self.systemName);
        visit("image", self.image);
        visit("blur", self.blur);
        visit("mesh", self.mesh);
        visit("noneFill", self.noneFill);
    }
    TAVRIN_JSON_FIELDS(BackgroundConfig)
    bool operator==(const BackgroundConfig&) const = default;
};

}  // namespace tavrin

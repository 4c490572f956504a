#pragma once

#include <cstddef>
#include <optional>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/GeometryCoding.h"
#include "TavrinCore/Foundation/JSONFields.h"
#include "TavrinCore/Model/StylesConfig.h"
#include "TavrinCore/Screenshot/PixelateStyle.h"
#include "TavrinCore/Screenshot/ShotAlignment.h"
#include "TavrinCore/Screenshot/ShotBackground.h"
#include "TavrinCore/Screenshot/ShotColor.h"
#include "TavrinCore/Screenshot/ShotDevice.h"
#include "TavrinCore/Screenshot/ShotInsets.h"

namespace tavrin {

// Everything about a screenshot document that is not one annotation object. Lengths are document points.
// Unset properties are not written; each reader applies its own fallback.
struct ShotGlobals {
    std::optional<Rect> cropRect;
    std::optional<ShotColor> cropColor;
    std::optional<Rect> expansionBase;
    std::optional<double> spotlightOpacity;   // a percentage
    std::optional<double> pixelateIntensity;
    std::optional<PixelateStyle> pixelateStyle;
    std::optional<ShotBackground> background;
    std::optional<double> padding;
    std::optional<double> inset;
    std::optional<ShotInsets> balanceInsets;
    std::optional<ShotColor> insetColor;
    std::optional<double> cornerRoundnessPercent;  // a fraction
    std::optional<double> shadowIntensity;         // a percentage
    std::optional<double> shadowBlur;
    std::optional<double> shadowDistance;
    std::optional<double> shadowAngle;
    std::optional<bool> shadowIsDirectional;
    std::optional<double> backgroundBlur;
    std::optional<ShotAlignment> alignment;
    std::optional<Size> ratio;
    std::optional<Size> documentSize;
    bool isWindowShot = false;
    std::optional<ShotDevice> device;
    // Members of a later format that this one does not know, written back unchanged.
    JSONTree::Object unknownMembers;

    // The card's shadow: the intensity as a fraction (none when unset), each other unset setting from the
    // built-in project shadow.
    ShadowConfig shadowConfig() const;

    // Only a value that is not a JSON object fails; a malformed property is dropped.
    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        using namespace jsonfields;
        visit("cropRect", self.cropRect, lenient);
        visit("cropColor", self.cropColor, lenient);
        visit("expansionBase", self.expansionBase, lenient);
        visit("spotlightOpacity", self.spotlightOpacity, lenient);
        visit("pixelateIntensity", self.pixelateIntensity, lenient);
        visit("pixelateStyle", self.pixelateStyle, lenient);
        visit("background", self.background, lenient);
        visit("padding", self.padding, lenient);
        visit("inset", self.inset, lenient);
        visit("balanceInsets", self.balanceInsets, lenient);
        visit("insetColor", self.insetColor, lenient);
        visit("cornerRoundnessPercent", self.cornerRoundnessPercent, lenient);
        visit("shadowIntensity", self.shadowIntensity, lenient);
        visit("shadowBlur", self.shadowBlur, lenient);
        visit("shadowDistance", self.shadowDistance, lenient);
        visit("shadowAngle", self.shadowAngle, lenient);
        visit("shadowIsDirectional", self.shadowIsDirectional, lenient);
        visit("backgroundBlur", self.backgroundBlur, lenient);
        visit("alignment", self.alignment, lenient);
        visit("ratio", self.ratio, lenient);
        visit("documentSize", self.documentSize, lenient);
        visit("isWindowShot", self.isWindowShot, lenient, omittedWhen(false));
        visit("device", self.device, lenient);
        visit(otherMembers, self.unknownMembers);
    }
    TAVRIN_JSON_FIELDS(ShotGlobals)

    bool operator==(const ShotGlobals&) const = default;
    std::size_t hashValue() const;
};

}  // namespace tavrin

template <>
struct std::hash<tavrin::ShotGlobals> {
    std::size_t operator()(const tavrin::ShotGlobals& globals) const { return globals.hashValue(); }
};

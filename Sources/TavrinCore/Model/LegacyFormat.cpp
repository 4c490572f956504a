#include "TavrinCore/Model/LegacyFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "TavrinCore/Foundation/JSONErrors.h"
#include "TavrinCore/Foundation/JSONText.h"
#include "TavrinCore/Foundation/NumberText.h"
#include "TavrinCore/Model/FrameLayout.h"

namespace tavrin::LegacyFormat {

namespace {

using Config = ProjectConfig;

// Copies a present member, null included.
void copy(const JSONTree& from, std::string_view key, JSONTree& to, std::string_view ownKey) {
    if (const JSONTree* value = from.find(key)) {
        to[ownKey] = *value;
    }
}

using KeyPairs = std::initializer_list<std::pair<std::string_view, std::string_view>>;

// Copies each present member under its own key.
void copyAll(const JSONTree& from, KeyPairs keys, JSONTree& to) {
    for (const auto& [key, ownKey] : keys) {
        copy(from, key, to, ownKey);
    }
}

void copyOr(const JSONTree& from, std::string_view key, JSONTree& to, std::string_view ownKey, JSONTree fallback) {
    const JSONTree* value = from.find(key);
    to[ownKey] = value != nullptr ? *value : std::move(fallback);
}

// A Dedaruvivida spring object with "clamp" false and "precision" 0.002 filled in when missing.
std::optional<JSONTree> filledSpring(const JSONTree* spring) {
    if (spring == nullptr || !spring->isObject()) {
        return std::nullopt;
    }
    JSONTree filled = *spring;
    if (filled.find("clamp") == nullptr) {
        filled["clamp"] = false;
    }
    if (filled.find("precision") == nullptr) {
        filled["precision"] = 0.002;
    }
    return filled;
}

// A member of the "x"/"y" aspect object as ratio text: numbers without a decimal point when whole, strings as
// they are; other kinds have no text.
std::optional<std::string> ratioPart(const JSONTree& value) {
    if (const auto* text = value.stringIf()) {
        return *text;
    }
    if (const auto number = value.number(); number && std::isfinite(*number)) {
        return jsontext::shortestNumber(*number);
    }
    return std::nullopt;
}

std::string aspectRatioText(const JSONTree* stored) {
    if (stored != nullptr) {
        const JSONTree* x = stored->find("x");
        const JSONTree* y = stored->find("y");
        if (x != nullptr && y != nullptr) {
            const auto xText = ratioPart(*x);
            const auto yText = ratioPart(*y);
            if (xText && yText) {
                return *xText + ":" + *yText;
            }
        }
    }
    return std::string(OutputConfig::autoAspectRatio);
}

JSONTree legacyAspectRatio(const std::string& text) {
    const auto ratio = FrameLayout::parseRatio(text);
    if (!ratio) {
        return JSONTree();
    }
    const std::vector<double> numbers = NumberText::colonSeparatedNumbers(text);
    JSONTree point = JSONTree::object();
    if (numbers.size() == 2) {
        point["x"] = numbers[0];
        point["y"] = numbers[1];
    } else {
        point["x"] = *ratio;
        point["y"] = 1;
    }
    return point;
}

double cameraAspectFromName(const JSONTree* name) {
    if (name != nullptr && name->isString()) {
        for (const auto& [known, ratio] : cameraAspects()) {
            if (known == *name->stringIf()) {
                return ratio;
            }
        }
    }
    return 1;
}

std::string cameraAspectName(double ratio) {
    for (const auto& [name, value] : cameraAspects()) {
        if (name != "original" && std::fabs(value - ratio) < 0.01) {
            return name;
        }
    }
    return "square";
}

JSONTree pointJSON(Point01 point) {
    return JSONTree::encode(point);
}

// A record's object, or the fallback when it holds a number that can't be written.
template <class T>
std::optional<JSONTree> encodedOrNone(const T& record) {
    try {
        return JSONTree::encode(record);
    } catch (const EncodingError&) {
        return std::nullopt;
    }
}

// The shortest percentage p with p / 100 == ratio, so that a padding the user set reads back exactly.
double percentReadingBackAs(double ratio) {
    const double percent = ratio * 100;
    if (!std::isfinite(percent)) {
        return percent;
    }
    for (int digits = 1; digits <= 17; ++digits) {
        char buffer[40];
        const auto printed = std::to_chars(buffer, buffer + sizeof buffer, percent, std::chars_format::general, digits);
        double candidate = 0;
        std::from_chars(buffer, printed.ptr, candidate);
        if (candidate / 100 == ratio) {
            return candidate;
        }
    }
    return percent;
}

// The cursor size as stored: scaled by 1/16, except that a size above 12 × 16 is stored as it is, since a stored
// value above 12 reads back unscaled.
double storedCursorSize(double size) { return size <= 12 * 16 ? size * 0.0625 : size; }

template <class T>
JSONTree tree(const T& value) {
    return JSONCoding<T>::encode(value);
}

// One key that every save writes, and how it is computed from the configuration.
struct AlwaysKey {
    const char* key;
    JSONTree (*write)(const Config&);
    // The key is left out while its value is null.
    bool omitWhenNull = false;
};

const AlwaysKey kAlwaysKeys[] = {
    {"recordingCrop", [](const Config& c) { return tree(c.crop.rect01); }},
    {"hideCursor", [](const Config& c) { return tree(c.cursor.hide); }},
    {"cursorSize", [](const Config& c) { return JSONTree(storedCursorSize(c.cursor.size)); }},
    {"cursorSet",
     [](const Config& c) {
         JSONTree written = tree(c.cursor.set);
         if (written.find("variants") == nullptr) {
             written["variants"] = JSONTree::object();
         }
         return written;
     }},
    {"cursorRotateOnXMovementRatio", [](const Config& c) { return tree(c.cursor.rotateOnXMovementRatio); }},
    {"cursorBaseRotation", [](const Config& c) { return tree(c.cursor.baseRotation); }},
    {"alwaysUseDefaultCursor", [](const Config& c) { return tree(c.cursor.alwaysUseDefault); }},
    {"hideNotMovingCursorAfterMs", [](const Config& c) { return tree(c.cursor.hideNotMovingAfterMs); }},
    {"removeCurshorShakeTreshold", [](const Config& c) { return tree(c.cursor.removeShakeTreshold); }},
    {"optimizeOriginalCursorTypes", [](const Config& c) { return tree(c.cursor.optimizeOriginalTypes); }},
    {"stopCursorMovementInLastPartMs", [](const Config& c) { return tree(c.cursor.stopMovementInLastPartMs); }},
    {"loopCursorPositionBeforeEndMs", [](const Config& c) { return tree(c.cursor.loopPositionBeforeEndMs); }},
    {"audioVolume", [](const Config& c) { return tree(c.audio.volume); }},
    {"muteMicrophone", [](const Config& c) { return tree(c.audio.muteMicrophone); }},
    {"muteSystemAudio", [](const Config& c) { return tree(c.audio.muteSystemAudio); }},
    {"screenMovementSpring", [](const Config& c) { return springJSON(c.animations.screenMovementSpring); }},
    {"motionBlurAmount", [](const Config& c) { return tree(c.animations.motionBlurAmount); }},
    {"backgroundPaddingRatio", [](const Config& c) { return JSONTree(percentReadingBackAs(c.output.paddingRatio01)); }},
    {"defaultOutputAspectRatio", [](const Config& c) { return legacyAspectRatio(c.output.aspectRatio); }},
    {"alwaysKeepZoomedIn", [](const Config& c) { return tree(c.output.avoidEmptyZoomArea); }},
    {"windowBorderRadius", [](const Config& c) { return tree(c.styles.screenBorderRadius); }},
    {"insetAlpha", [](const Config& c) { return tree(c.styles.screenInset.alpha); }},
    {"shadowIntensity", [](const Config& c) { return tree(c.styles.shadow.intensity); }},
    {"shadowDistance", [](const Config& c) { return tree(c.styles.shadow.distance); }},
    {"shadowAngle", [](const Config& c) { return tree(c.styles.shadow.angle); }},
    {"shadowBlur", [](const Config& c) { return tree(c.styles.shadow.blur); }},
    {"shadowIsDirectional", [](const Config& c) { return tree(c.styles.shadow.isDirectional); }},
    {"backgroundType", [](const Config& c) { return tree(c.styles.background.type); }},
    {"backgroundColor", [](const Config& c) { return tree(c.styles.background.color); }},
    {"backgroundGradient",
     [](const Config& c) {
         const JSONTree gradient = tree(c.styles.background.gradient);
         return JSONTree::isWritable(gradient) ? gradient : JSONTree::object();
     }},
    {"backgroundSystemName", [](const Config& c) { return tree(c.styles.background.systemName); }},
    {"backgroundImage", [](const Config& c) { return tree(c.styles.background.image); }},
    {"backgroundBlur", [](const Config& c) { return tree(c.styles.background.blur); }},
    {"tavrinNoneFill",
     [](const Config& c) {
         const JSONTree fill = tree(c.styles.background.noneFill);
         return JSONTree::isWritable(fill) ? fill : JSONTree();
     },
     true},
};

bool cameraGroupDiffers(const Config& a, const Config& b) {
    const auto& x = a.defaultLayout.cameraOverlay;
    const auto& y = b.defaultLayout.cameraOverlay;
    return a.camera.aspectRatio != b.camera.aspectRatio || a.camera.hide != b.camera.hide ||
           a.camera.mirror != b.camera.mirror || a.camera.enableFaceTracking != b.camera.enableFaceTracking ||
           a.styles.cameraBorderRadiusRatio01 != b.styles.cameraBorderRadiusRatio01 ||
           x.overlayCameraPosition01.x != y.overlayCameraPosition01.x ||
           x.overlayCameraPosition01.y != y.overlayCameraPosition01.y ||
           x.overlayCameraSizeRatio01 != y.overlayCameraSizeRatio01 ||
           x.overlayCameraPaddingRatio01 != y.overlayCameraPaddingRatio01 ||
           x.overlayCameraAspectRatio != y.overlayCameraAspectRatio ||
           x.overlayZoomedCameraScale != y.overlayZoomedCameraScale;
}

}  // namespace

const std::vector<std::pair<std::string, double>>& cameraAspects() {
    static const std::vector<std::pair<std::string, double>> table = {
        {"original", 1}, {"square", 1}, {"horizontal", 16.0 / 9.0}, {"vertical", 0.5625}};
    return table;
}

JSONTree springJSON(const SpringConfig& spring) {
    return tree(spring);
}

std::optional<Point01> point(const JSONTree& value) {
    const JSONTree* x = value.find("x");
    const JSONTree* y = value.find("y");
    if (x == nullptr || y == nullptr || !x->isNumber() || !y->isNumber()) {
        return std::nullopt;
    }
    return Point01{*x->number(), *y->number()};
}

Point01 snapCameraPosition(Point01 position) {
    if (position.x == 0.5 && position.y == 0.5) {
        return {1, 1};
    }
    static constexpr Point01 anchors[] = {{0, 0}, {0.5, 0}, {1, 0}, {0, 0.5}, {1, 0.5}, {0, 1}, {0.5, 1}, {1, 1}};
    Point01 best = anchors[0];
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const Point01 anchor : anchors) {
        const double distance = std::hypot(anchor.x - position.x, anchor.y - position.y);
        if (distance < bestDistance) {
            best = anchor;
            bestDistance = distance;
        }
    }
    return best;
}

JSONTree configFromLegacy(const JSONTree& legacy) {
    const JSONTree& l = legacy;
    JSONTree result = JSONTree::object();

    if (const JSONTree* crop = l.find("recordingCrop")) {
        result["crop"]["rect01"] = *crop;
    }

    JSONTree cursor = JSONTree::object();
    copy(l, "hideCursor", cursor, "hide");
    if (const JSONTree* size = l.find("cursorSize"); size != nullptr && size->isNumber()) {
        const double v = *size->number();
        cursor["size"] = v <= 12 ? v * 16 : v;
    }
    copyAll(l,
            {{"cursorSet", "set"},
             {"cursorRotateOnXMovementRatio", "rotateOnXMovementRatio"},
             {"cursorBaseRotation", "baseRotation"},
             {"alwaysUseDefaultCursor", "alwaysUseDefault"},
             {"hideNotMovingCursorAfterMs", "hideNotMovingAfterMs"},
             {"removeCurshorShakeTreshold", "removeShakeTreshold"},
             {"optimizeOriginalCursorTypes", "optimizeOriginalTypes"},
             {"stopCursorMovementInLastPartMs", "stopMovementInLastPartMs"},
             {"loopCursorPositionBeforeEndMs", "loopPositionBeforeEndMs"}},
            cursor);

    JSONTree audio = JSONTree::object();
    copyAll(l,
            {{"audioVolume", "volume"}, {"muteMicrophone", "muteMicrophone"}, {"muteSystemAudio", "muteSystemAudio"}},
            audio);

    JSONTree animations = JSONTree::object();
    const JSONTree* disabled = l.find("disableMouseMovementSpring");
    if (disabled != nullptr && disabled->boolean() == true) {
        animations["mouseMovementSpring"] = JSONTree();
    } else if (auto spring = filledSpring(l.find("mouseMovementSpring"))) {
        animations["mouseMovementSpring"] = std::move(*spring);
    }
    if (auto spring = filledSpring(l.find("screenMovementSpring"))) {
        animations["screenMovementSpring"] = std::move(*spring);
    }
    copy(l, "motionBlurAmount", animations, "motionBlurAmount");

    JSONTree output = JSONTree::object();
    if (const JSONTree* padding = l.find("backgroundPaddingRatio"); padding != nullptr && padding->isNumber()) {
        output["paddingRatio01"] = *padding->number() / 100;
    }
    output["aspectRatio"] = aspectRatioText(l.find("defaultOutputAspectRatio"));
    copy(l, "alwaysKeepZoomedIn", output, "avoidEmptyZoomArea");

    JSONTree styles = JSONTree::object();
    copy(l, "windowBorderRadius", styles, "screenBorderRadius");
    JSONTree inset = JSONTree::object();
    copy(l, "insetAlpha", inset, "alpha");
    if (const JSONTree* color = l.find("insetColor"); color != nullptr && color->isString()) {
        inset["color"] = color->stringIf()->substr(0, 7);
    }
    if (const JSONTree* padding = l.find("insetPadding"); padding != nullptr && padding->isObject()) {
        const auto& sides = *padding->objectIf();
        const bool allNumbers =
            std::all_of(sides.begin(), sides.end(), [](const auto& side) { return side.second.isNumber(); });
        if (allNumbers) {
            double largest = 0;
            bool first = true;
            for (const auto& side : sides) {
                const double value = *side.second.number();
                largest = first ? value : std::max(largest, value);
                first = false;
            }
            inset["size"] = largest;
        }
    }
    styles["screenInset"] = std::move(inset);
    JSONTree shadow = JSONTree::object();
    copyAll(l,
            {{"shadowIntensity", "intensity"},
             {"shadowDistance", "distance"},
             {"shadowAngle", "angle"},
             {"shadowBlur", "blur"},
             {"shadowIsDirectional", "isDirectional"}},
            shadow);
    styles["shadow"] = std::move(shadow);
    JSONTree background = JSONTree::object();
    copyAll(l,
            {{"backgroundType", "type"},
             {"backgroundColor", "color"},
             {"backgroundGradient", "gradient"},
             {"backgroundSystemName", "systemName"},
             {"backgroundImage", "image"},
             {"backgroundBlur", "blur"},
             {"tavrinNoneFill", "noneFill"}},
            background);
    styles["background"] = std::move(background);
    copyOr(l, "cameraRoundness", styles, "cameraBorderRadiusRatio01", 0.25);

    copy(l, "clickEffect", cursor, "clickEffect");

    const double cameraAspect = cameraAspectFromName(l.find("cameraAspectRatio"));
    JSONTree camera = JSONTree::object();
    camera["aspectRatio"] = cameraAspect;
    copy(l, "hideCamera", camera, "hide");
    copy(l, "mirrorCamera", camera, "mirror");

    const JSONTree* layout = nullptr;
    if (const JSONTree* stored = l.find("defaultLayout"); stored != nullptr && stored->isObject()) {
        layout = stored;
    } else if (const JSONTree* mode = l.find("defaultCameraMode"); mode != nullptr && mode->isObject()) {
        layout = mode;
    }
    const JSONTree* positionValue = layout != nullptr ? layout->find("cameraPositionPoint") : nullptr;
    if (positionValue == nullptr) {
        positionValue = l.find("cameraPositionPoint");
    }
    std::optional<Point01> position = positionValue != nullptr ? point(*positionValue) : std::nullopt;
    if (!position) {
        const JSONTree* named = l.find("cameraPosition");
        const bool bottomLeft = named != nullptr && named->string() == "bottom-left";
        position = bottomLeft ? Point01{0, 1} : Point01{1, 1};
    }
    const JSONTree* size = layout != nullptr ? layout->find("cameraSize") : nullptr;
    if (size == nullptr) {
        size = l.find("cameraSize");
    }
    JSONTree overlay = JSONTree::object();
    overlay["overlayCameraPosition01"] = pointJSON(snapCameraPosition(*position));
    overlay["overlayCameraSizeRatio01"] = size != nullptr ? *size : JSONTree(0.35);
    overlay["overlayCameraPaddingRatio01"] = 0.5;
    overlay["overlayCameraAspectRatio"] = cameraAspect;
    copyOr(l, "cameraScaleDuringZoom", overlay, "overlayZoomedCameraScale", 0.7);
    JSONTree defaultLayout = JSONTree::object();
    defaultLayout["type"] = "camera-overlay";
    defaultLayout["cameraOverlay"] = std::move(overlay);

    JSONTree device = JSONTree::object();
    copyOr(l, "enableDeviceMockup", device, "enableMockup", false);
    copyOr(l, "deviceFrameKey", device, "frameKey", JSONTree());

    JSONTree captions = JSONTree::object();
    copyAll(l,
            {{"showShortcuts", "enableShortcuts"},
             {"showShortcutsWithSingleLetters", "showShortcutsWithSingleLetters"},
             {"showTranscript", "enableTranscript"}},
            captions);

    result["cursor"] = std::move(cursor);
    result["audio"] = std::move(audio);
    result["animations"] = std::move(animations);
    result["output"] = std::move(output);
    result["styles"] = std::move(styles);
    result["camera"] = std::move(camera);
    result["defaultLayout"] = std::move(defaultLayout);
    result["device"] = std::move(device);
    result["captions"] = std::move(captions);
    return result;
}

JSONTree legacyConfig(const ProjectConfig& config) {
    JSONTree out = JSONTree::object();
    for (const auto& key : kAlwaysKeys) {
        JSONTree written = key.write(config);
        if (!(key.omitWhenNull && written.isNull())) {
            out[key.key] = std::move(written);
        }
    }
    return out;
}

JSONTree legacyExtras(const ProjectConfig& config, const ProjectConfig& loaded) {
    JSONTree out = JSONTree::object();
    const auto& spring = config.animations.mouseMovementSpring;
    if (spring.hasValue()) {
        out["mouseMovementSpring"] = springJSON(*spring.value);
        if (!loaded.animations.mouseMovementSpring.hasValue()) {
            out["disableMouseMovementSpring"] = false;
        }
    } else {
        out["disableMouseMovementSpring"] = true;
    }

    if (config.cursor.clickEffect != loaded.cursor.clickEffect) {
        const auto& effect = config.cursor.clickEffect.value;
        out["clickEffect"] = effect ? encodedOrNone(*effect).value_or(JSONTree()) : JSONTree();
    }

    if (cameraGroupDiffers(config, loaded)) {
        const auto& overlay = config.defaultLayout.cameraOverlay;
        out["hideCamera"] = config.camera.hide;
        out["mirrorCamera"] = config.camera.mirror;
        out["cameraRoundness"] = config.styles.cameraBorderRadiusRatio01;
        out["cameraSize"] = overlay.overlayCameraSizeRatio01;
        out["cameraPositionPoint"] = pointJSON(overlay.overlayCameraPosition01);
        out["cameraScaleDuringZoom"] = overlay.overlayZoomedCameraScale;
        out["cameraAspectRatio"] = cameraAspectName(config.camera.aspectRatio);
        JSONTree layout = JSONTree::object();
        layout["type"] = "both";
        layout["cameraSize"] = overlay.overlayCameraSizeRatio01;
        layout["cameraPositionPoint"] = pointJSON(overlay.overlayCameraPosition01);
        out["defaultLayout"] = std::move(layout);
    }

    if (config.device != loaded.device) {
        out["enableDeviceMockup"] = config.device.enableMockup;
        out["deviceFrameKey"] = tree(config.device.frameKey);
    }

    if (config.captions != loaded.captions) {
        out["showShortcuts"] = config.captions.enableShortcuts;
        out["showShortcutsWithSingleLetters"] = config.captions.showShortcutsWithSingleLetters;
        out["showTranscript"] = config.captions.enableTranscript;
    }
    return out;
}

JSONTree legacyConfigOver(const ProjectConfig& config, const ProjectConfig& loaded, const JSONTree& stored) {
    JSONTree written = legacyConfig(config);
    const JSONTree extras = legacyExtras(config, loaded);
    for (const auto& [key, value] : *extras.objectIf()) {
        written[key] = value;
    }
    const JSONTree storedObject = stored.isObject() ? stored : JSONTree::object();
    return mergeKeepingStoredItems(&storedObject, written);
}

}  // namespace tavrin::LegacyFormat

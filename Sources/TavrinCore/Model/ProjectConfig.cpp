#include "TavrinCore/Model/ProjectConfig.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace tavrin {

namespace {

constexpr std::string_view kDefaultsText = R"({
  "crop": {"rect01": {"x": 0, "y": 0, "width": 1, "height": 1}},
  "cursor": {
    "hide": false,
    "size": 48,
    "stopMovementInLastPartMs": 0,
    "set": {"id": "macos-tahoe", "variants": {}},
    "rotationMode": "velocity",
    "rotateOnXMovementRatio": 0.5,
    "baseRotation": 0,
    "useDefaultIfAppHasLowResolution": true,
    "alwaysUseDefault": false,
    "hideNotMovingAfterMs": null,
    "loopPositionBeforeEndMs": null,
    "removeShakeTreshold": 500,
    "optimizeOriginalTypes": true,
    "followRecordedPositionOnHover": true,
    "clickEffect": null
  },
  "audio": {
    "volume": 1,
    "muteMicrophone": false,
    "microphoneAudioPreset": "voice",
    "muteSystemAudio": false,
    "backgroundAudioVolume": 0.05,
    "backgroundAudioFileName": null,
    "muteBackgroundAudio": false,
    "muteExternalDeviceAudio": false,
    "clickSoundEffect": null,
    "clickSoundEffectVolume": 0.25
  },
  "animations": {
    "mouseMovementSpring": {"stiffness": 125, "damping": 12, "mass": 1.5, "clamp": true, "precision": 0.002},
    "screenMovementSpring": {"stiffness": 125, "damping": 12, "mass": 1.5, "clamp": true, "precision": 0.002},
    "motionBlurAmount": 1
  },
  "zooms": {"startAnimationEarly": false},
  "camera": {
    "aspectRatio": 1,
    "hide": false,
    "mirror": false,
    "enableFaceTracking": false,
    "hideDuringSilenceMs": null,
    "lut": null,
    "lutIntensity": 1,
    "grain": 0,
    "sharpen01": 0,
    "background": {"blurAmount01": 0, "edgeFalloff01": 0.2}
  },
  "captions": {
    "enableTranscript": true,
    "enableShortcuts": false,
    "showShortcutsWithSingleLetters": false,
    "showSoundLabels": false,
    "font": "sans-serif",
    "color": "#ffffff",
    "backgroundColor": "#000000",
    "sizeRatio": 0.05,
    "shortcutsSizeRatio": 0.1,
    "position01": {"x": 0.5, "y": 1},
    "lineGrowth": "left-anchored",
    "wordEntrance": "appear",
    "wordsReveal": "line-by-line",
    "boxStyle": "solid",
    "fontDesign": "default"
  },
  "defaultLayout": {
    "type": "camera-overlay",
    "cameraOverlay": {
      "overlayCameraPosition01": {"x": 1, "y": 1},
      "overlayCameraSizeRatio01": 0.25,
      "overlayCameraPaddingRatio01": 0.5,
      "overlayCameraAspectRatio": 1,
      "overlayZoomedCameraScale": 0.8
    },
    "splitScreen": {"splitDirection": "auto", "splitFlip": false, "splitScreenRatio01": null, "enablePadding": false},
    "cutoutCamera": {
      "cutoutCameraPositionX01": 1,
      "cutoutCameraSizeRatio01": 0.5,
      "cutoutCameraZoomedScale": 0.8,
      "cutoutCameraAspectRatio": null
    }
  },
  "device": {"enableMockup": true, "frameKey": null},
  "processing": {"improveRecordingQuality01": 0.5},
  "output": {"aspectRatio": "auto", "paddingRatio01": 0.1, "avoidEmptyZoomArea": false},
  "styles": {
    "screenBorderRadius": 16,
    "cameraBorderRadiusRatio01": 0.15,
    "screenInset": {"size": 0, "origin01": {"x": 0, "y": 0}, "alpha": 0.5, "color": "#000000"},
    "shadow": {"intensity": 0.3, "distance": 25, "angle": 45, "blur": 20, "isDirectional": true},
    "background": {
      "type": "system",
      "color": "#4776e6",
      "gradient": {
        "start": {"x": 0, "y": 0},
        "end": {"x": 1, "y": 1},
        "stops": [{"color": "#4776e6", "at": 0}, {"color": "#8e54e9", "at": 1}]
      },
      "systemName": "macOS/san-francisco-dark.jpg",
      "image": null,
      "unsplash": null,
      "blur": 0
    }
  }
})";

[[noreturn]] void defaultsBroken(const char* reason) {
    std::fprintf(stderr, "The built-in project defaults are broken: %s\n", reason);
    std::abort();
}

}  // namespace

const JSONTree& ProjectConfig::defaultsJSON() {
    static const JSONTree tree = [] {
        try {
            return JSONTree::objectFrom(kDefaultsText);
        } catch (const std::exception& error) {
            defaultsBroken(error.what());
        }
    }();
    return tree;
}

ProjectConfig ProjectConfig::defaults() {
    try {
        return JSONTree::decode<ProjectConfig>(defaultsJSON());
    } catch (const std::exception& error) {
        defaultsBroken(error.what());
    }
}

ProjectConfig ProjectConfig::decodeStored(const JSONTree& stored) {
    const JSONTree merged = JSONTree::merge(defaultsJSON(), stored.isObject() ? stored : JSONTree::object());
    return JSONTree::decode<ProjectConfig>(merged);
}

JSONTree ProjectConfig::encodeOver(const JSONTree* stored) const {
    return mergeKeepingStoredItems(stored, JSONTree::encode(*this));
}

JSONTree mergeKeepingStoredItems(const JSONTree* stored, const JSONTree& written) {
    if (stored == nullptr) {
        return written;
    }
    if (stored->isObject() && written.isObject()) {
        JSONTree result = *stored;
        for (const auto& [key, value] : *written.objectIf()) {
            result[key] = mergeKeepingStoredItems(stored->find(key), value);
        }
        return result;
    }
    const auto* storedItems = stored->arrayIf();
    const auto* writtenItems = written.arrayIf();
    if (storedItems != nullptr && writtenItems != nullptr && storedItems->size() == writtenItems->size()) {
        JSONTree::Array result;
        result.reserve(writtenItems->size());
        for (std::size_t i = 0; i < writtenItems->size(); ++i) {
            result.push_back(mergeKeepingStoredItems(&(*storedItems)[i], (*writtenItems)[i]));
        }
        return JSONTree(std::move(result));
    }
    return written;
}

ProjectConfig ProjectConfig::rendered() const {
    ProjectConfig drawn = *this;
    if (styles.background.isNone()) {
        drawn.output.paddingRatio01 = 0;
        drawn.styles.screenBorderRadius = 0;
        drawn.styles.screenInset.size = 0;
        drawn.styles.shadow.intensity = 0;
    }
    return drawn;
}

}  // namespace tavrin

#pragma once

#include "TavrinCore/Foundation/JSONFields.h"
#include "TavrinCore/Model/AnimationsConfig.h"
#include "TavrinCore/Model/AudioConfig.h"
#include "TavrinCore/Model/CameraConfig.h"
#include "TavrinCore/Model/CaptionsConfig.h"
#include "TavrinCore/Model/CropConfig.h"
#include "TavrinCore/Model/CursorConfig.h"
#include "TavrinCore/Model/DefaultLayoutConfig.h"
#include "TavrinCore/Model/DeviceConfig.h"
#include "TavrinCore/Model/OutputConfig.h"
#include "TavrinCore/Model/StylesConfig.h"
#include "TavrinCore/Model/ZoomsConfig.h"

namespace tavrin {

// The project-wide settings of one project (the "config" object of a project's payload). The decoders are
// strict: a stored configuration is always laid over the built-in defaults before it is decoded.
struct ProjectConfig {
    CropConfig crop;
    CursorConfig cursor;
    AudioConfig audio;
    AnimationsConfig animations;
    ZoomsConfig zooms;
    OutputConfig output;
    StylesConfig styles;
    CameraConfig camera;
    DefaultLayoutConfig defaultLayout;
    DeviceConfig device;
    CaptionsConfig captions;

    // The built-in defaults, parsed once; they also hold keys that no field models ("processing" and some keys
    // of "cursor", "audio", "camera" and "styles"), which new projects store.
    static const JSONTree& defaultsJSON();
    // The built-in defaults decoded; every call gives an independent value.
    static ProjectConfig defaults();

    // A stored configuration object laid over the built-in defaults and decoded. Throws DecodingError naming
    // the path of the first value that does not decode, StudioError for a tree that can't be written as JSON.
    static ProjectConfig decodeStored(const JSONTree& stored);
    // This configuration written over the stored object it was read from (may be absent), so that keys no field
    // models keep their stored values.
    JSONTree encodeOver(const JSONTree* stored) const;

    // The configuration as drawn: a "none" background also takes away the padding, the screen's corners, the
    // inset and the shadow; the stored values stay.
    ProjectConfig rendered() const;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("crop", self.crop);
        visit("cursor", self.cursor);
        visit("audio", self.audio);
        visit("animations", self.animations);
        visit("zooms", self.zooms);
        visit("output", self.output);
        visit("styles", self.styles);
        visit("camera", self.camera);
        visit("defaultLayout", self.defaultLayout);
        visit("device", self.device);
        visit("captions", self.captions);
    }
    TAVRIN_JSON_FIELDS(ProjectConfig)
    bool operator==(const ProjectConfig&) const = default;
};

// JSONTree::merge of what a save writes over what was stored, except that a list written with as many items as
// the stored list merges item by item, so that members no record holds survive inside list items too.
JSONTree mergeKeepingStoredItems(const JSONTree* stored, const JSONTree& written);

}  // namespace tavrin

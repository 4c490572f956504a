#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Diagnostics/AnalyticsProperties.h"
#include "TavrinCore/Model/Rect01.h"

namespace tavrin {

// What a project about to be exported uses of the editor's features, read from its render session, document and
// configuration when the export starts. properties() turns it into the eighteen properties of the finished-export
// event.
struct ExportFeatureUsage {
    struct Zoom {
        std::string type;  // "manual", "follow-click-groups" or a type this build does not know
        bool isDisabled = false;
        std::optional<std::string> presentation;  // "loupe" for the magnifier
    };

    double durationMs = 0;                // the whole output timeline, not an export range
    std::vector<Zoom> zooms;              // the scene's zooms, disabled ones included
    std::vector<double> sliceTimeScales;  // one per slice of the scene
    std::size_t maskCount = 0;            // mask ranges, disabled ones included
    std::size_t layoutCount = 0;          // layout ranges, disabled ones included
    bool hasCamera = false;               // the project has a camera recording
    bool cameraHidden = false;            // camera.hide
    std::string defaultLayoutType;        // defaultLayout.type
    bool hasCaptions = false;             // the session holds a caption track
    bool hasKeystrokes = false;           // the session holds a keystroke track
    std::string backgroundType;           // styles.background.type
    bool hasDeviceFrame = false;          // a device frame is in effect
    Rect01 crop = Rect01::full();         // crop.rect01
    bool cursorHidden = false;            // cursor.hide
    double motionBlurAmount = 0;          // animations.motionBlurAmount
    std::string aspectRatio;              // output.aspectRatio

    AnalyticsProperties properties() const;
};

}  // namespace tavrin

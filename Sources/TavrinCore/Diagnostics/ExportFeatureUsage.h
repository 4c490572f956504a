#pragma once

#include "TavrinCore/Diagnostics/AnalyticsProperties.h"
#include "TavrinCore/Model/ProjectConfig.h"
#include "TavrinCore/Model/ProjectScene.h"

namespace tavrin {

// Which editing features a project about to be exported uses, as the eighteen properties of the finished-export
// event. The render session fills in what it knows beyond the document and hands over the rendered scene and the
// document's configuration; nothing is changed.
struct ExportFeatureUsage {
    double durationMs = 0;        // the whole output timeline, not an export range
    bool hasCamera = false;       // the project has a camera recording
    bool hasCaptions = false;     // the session holds a caption track
    bool hasKeystrokes = false;   // the session holds a keystroke track
    bool hasDeviceFrame = false;  // a device frame is in effect

    AnalyticsProperties properties(const ProjectScene& scene, const ProjectConfig& config) const;
};

}  // namespace tavrin

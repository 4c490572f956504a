#pragma once

#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Assets/DeviceFrames.h"
#include "TavrinCore/Captions/CaptionFrame.h"
#include "TavrinCore/Foundation/Rect01.h"
#include "TavrinCore/Model/CursorConfig.h"
#include "TavrinCore/Motion/CameraSample.h"
#include "TavrinCore/Motion/CursorDraw.h"
#include "TavrinCore/Motion/MaskFrame.h"
#include "TavrinCore/Motion/StageGeometry.h"
#include "TavrinCore/Motion/TakeWindows.h"
#include "TavrinCore/Motion/ZoomFrame.h"
#include "TavrinCore/Privacy/CoverPlan.h"
#include "TavrinCore/Render/Mesh/MeshPalette.h"

namespace tavrin {

// Device-frame art drawn over the stage (while a device frame morphs in, for example).
struct DeviceOverlay {
    DeviceFrames::Frame frame;
    Rect rect;  // stage units, top-down
    double opacity = 1;
};

// Everything one output frame depends on apart from the decoded pictures. Coordinates: top-down canvas pixels,
// stage units of canvas.height / 1080, and unit coordinates of the recording for names ending in 01.
struct FrameState {
    struct Click {
        double ageMs = 0;
        Point position;
    };
    struct Mesh {
        MeshPalette palette;
        double phase = 0;
    };
    struct Keys {
        std::vector<std::string> keys;
        double opacity = 1;
        double appear = 1;
    };

    FrameState(double sourceMs, CameraSample camera, std::optional<CursorDraw> cursor, bool hideCursor)
        : sourceMs(sourceMs), camera(camera), cursor(std::move(cursor)), hideCursor(hideCursor) {}

    double sourceMs;
    CameraSample camera;
    std::optional<CursorDraw> cursor;
    bool hideCursor;
    bool legacyStyle = false;
    std::optional<StageGeometry> geometry;
    std::optional<DeviceFrames::Frame> device;
    std::optional<Rect01> crop01;
    std::optional<DeviceOverlay> deviceOverlay;
    double deviceArtOpacity = 1;
    double cameraOpacity = 1;
    std::vector<Click> clicks;
    std::optional<ClickEffect> clickEffect;
    std::optional<CameraSample> previousCamera;
    std::optional<ZoomFrame> zoom;
    std::optional<ZoomFrame> previousZoom;
    double zoomStageWidth = 0;
    double motionBlur = 0;
    std::optional<Mesh> mesh;
    std::optional<Keys> keys;
    double keysPositionY = 1;
    std::optional<CaptionFrame> captions;
    Size captionStageSize;
    bool mirrorCamera = false;
    std::optional<Point> cameraFocus;
    std::vector<MaskFrame> masks;
    std::vector<CoverRect> autoCovers;
    std::optional<std::vector<TakeWindows::Shape>> takeWindows;
    double upscaleSharpening = 0.8705505632961241;
};

}  // namespace tavrin

#pragma once

#include <optional>
#include <string_view>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Model/DefaultLayoutConfig.h"
#include "TavrinCore/Model/OutputConfig.h"
#include "TavrinCore/Model/SceneLayout.h"
#include "TavrinCore/Motion/CutoutSpan.h"
#include "TavrinCore/Motion/StageGeometry.h"

namespace tavrin {

// Where the screen recording and the camera go on the stage for each camera layout. The stage is the output
// picture in layout units: 1080 high, aspect × 1080 wide, origin top left, y down. Pure arithmetic.
struct StageLayout {
    static constexpr double stageHeight = 1080;

    struct Inputs {
        Size source;  // the screen picture to place; only its proportions matter
        OutputConfig output;
        double cameraBorderRadiusRatio01 = 0;
        std::optional<double> cameraSourceAspect;  // absent: the project has no camera video
        double cameraConfigAspect = 1;             // carried for callers
        std::optional<CutoutSpan> cutoutSpan;
        double screenRadius = 0;

        Inputs() = default;
        Inputs(Size source, OutputConfig output, double cameraBorderRadiusRatio01,
               std::optional<double> cameraSourceAspect, double cameraConfigAspect)
            : source(source),
              output(std::move(output)),
              cameraBorderRadiusRatio01(cameraBorderRadiusRatio01),
              cameraSourceAspect(cameraSourceAspect),
              cameraConfigAspect(cameraConfigAspect) {}
    };

    // The side a split camera takes.
    enum class Side { left, right, top, bottom };

    struct SplitParts {
        Rect screen;
        Rect camera;
        Rect slot;  // the part of the area the screen owns; its clip
    };

    static double stageAspect(const Inputs& inputs, const DefaultLayoutConfig& defaultLayout);
    static Rect stageRect(double aspect) { return Rect(0, 0, aspect * stageHeight, stageHeight); }

    // The geometry of a layout type; the render session's entry point.
    static StageGeometry geometry(const Inputs& inputs, const Rect& stage, std::string_view type,
                                  const DefaultLayoutConfig& defaults, const SceneLayout* scene, bool zoomed);

    static StageGeometry screenOnly(const Inputs& inputs, const Rect& stage);
    static StageGeometry split(const Inputs& inputs, const Rect& stage, const SplitScreenLayout& options);
    static StageGeometry cutout(const Inputs& inputs, const Rect& stage, const CutoutCameraLayout& options,
                                bool zoomed);
    static StageGeometry overlay(const Inputs& inputs, const Rect& stage, const CameraOverlayLayout& options,
                                 bool zoomed);

    static SplitParts splitParts(const Rect& area, double padding, double screenAspect, bool horizontal, bool flip,
                                 std::optional<double> ratio);
    // The stage aspect for an automatic split: 16/9 when the column beside a screen on a 1920 × 1080 stage is
    // between 0.4 and 16/9 of the height, else a 1000-high screen beside a 9:16 column, within 1...2.4.
    static double splitAutoAspect(double padding, double screenAspect);
    static Rect cameraRect(const Rect& area, Side side, std::optional<double> length, bool honorsLength);

    // The layout options merged over the defaults: the scene's where it has a position, else the defaults with
    // the camera at the bottom right (x 1 for a cut-out).
    static CameraOverlayLayout overlayOptions(const DefaultLayoutConfig& defaults, const SceneLayout* scene);
    static CutoutCameraLayout cutoutOptions(const DefaultLayoutConfig& defaults, const SceneLayout* scene);
};

}  // namespace tavrin

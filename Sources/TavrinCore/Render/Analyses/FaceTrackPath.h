#pragma once

#include <optional>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/GeometryCoding.h"
#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

// The centre of the most prominent face in one camera frame: 0...1 of the upright frame, y from the top; absent
// when the frame shows no face.
struct FaceSample {
    double ms = 0;
    std::optional<Point> center;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("ms", self.ms);
        visit("center", self.center);
    }
    TAVRIN_JSON_FIELDS(FaceSample)

    bool operator==(const FaceSample&) const = default;
};

// Where the camera's focus rests over the camera movie's time: still while the face moves a little, gliding for one
// second to the face's new place once it has clearly settled elsewhere.
struct FaceTrackPath {
    static constexpr double glideMs = 1000;

    struct Glide {
        double startMs = 0;
        Point from;
        Point to;
        bool operator==(const Glide&) const = default;
    };

    Point initial;
    std::vector<Glide> glides;  // by startMs

    // Samples in any order; none unless five consecutive samples show a face.
    static std::optional<FaceTrackPath> make(std::vector<FaceSample> samples);

    Point centerAtMs(double ms) const { return evaluate(initial, glides, ms); }
    static Point evaluate(const Point& initial, const std::vector<Glide>& glides, double ms);

    bool operator==(const FaceTrackPath&) const = default;
};

// How a face-tracked camera picture is drawn.
namespace FaceFraming {

inline constexpr double zoom = 1.12;

// The path's point at the camera time, turned for a mirrored picture.
Point focus(const FaceTrackPath& path, double cameraMs, bool mirrored);
// Where to draw footage of the size (aspect fill times zoom) so that the focus (0...1, y from the top) lands in the
// middle of rect (y growing upwards) without uncovering it; rect itself for an empty or invalid footage size.
Rect footageRect(Size footage, const Rect& rect, Point focus01, double zoom);

}  // namespace FaceFraming

}  // namespace tavrin

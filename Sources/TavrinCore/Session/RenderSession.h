#pragma once

#include <map>
#include <QImage>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "TavrinCore/Assets/DeviceFrames.h"
#include "TavrinCore/Captions/CaptionTrack.h"
#include "TavrinCore/Captions/ProjectTranscript.h"
#include "TavrinCore/Foundation/AffineTransform.h"
#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/Rect01.h"
#include "TavrinCore/Media/ProjectMedia.h"
#include "TavrinCore/Model/CursorInfo.h"
#include "TavrinCore/Model/KeyEvent.h"
#include "TavrinCore/Model/MouseEvent.h"
#include "TavrinCore/Model/ProjectDocument.h"
#include "TavrinCore/Model/TimelineMap.h"
#include "TavrinCore/Motion/CameraTrack.h"
#include "TavrinCore/Motion/CursorInput.h"
#include "TavrinCore/Motion/CursorLookup.h"
#include "TavrinCore/Motion/CursorMotion.h"
#include "TavrinCore/Motion/CursorTrack.h"
#include "TavrinCore/Motion/CutoutSpan.h"
#include "TavrinCore/Motion/KeystrokeTrack.h"
#include "TavrinCore/Motion/MaskMotion.h"
#include "TavrinCore/Motion/StageLayout.h"
#include "TavrinCore/Motion/TakeWindows.h"
#include "TavrinCore/Motion/ZoomMotion.h"
#include "TavrinCore/Privacy/CoverPlanSet.h"
#include "TavrinCore/Render/Analyses/BackgroundTask.h"
#include "TavrinCore/Render/Analyses/FaceTrackPath.h"
#include "TavrinCore/Model/FrameLayout.h"
#include "TavrinCore/Render/FrameCompositor.h"
#include "TavrinCore/Render/FrameState.h"
#include "TavrinCore/Render/SourceColor.h"
#include "TavrinCore/Render/GPU/GPUImage.h"
#include "TavrinCore/Render/Mesh/MeshPaletteTrack.h"
#include "TavrinCore/Render/Mesh/MeshSamples.h"
#include "TavrinCore/Render/Mesh/MeshSourcePalettes.h"

namespace tavrin {

struct VideoFrame;

// The evaluation model of one opened project: the recording's side files, and the timeline, camera, zoom,
// mask, cursor, keystroke and caption tracks built from them and from the document, rebuilt after edits.
//
// Rebuilds run on one thread at a time (the editor's main thread, or the task that prepares an export or a
// still). Every rebuild makes a new, immutable set of tracks and publishes it whole; a reader takes the set with
// tracks() and keeps it for as long as it needs one consistent state (a frame, a whole export), whatever is
// rebuilt meanwhile.
class RenderSession {
public:
    using Click = CursorTrack::Click;

    // The tracks of one rebuild. Nothing in a published set changes.
    struct Tracks {
        std::shared_ptr<const TimelineMap> timeline;
        std::vector<std::shared_ptr<const MaskMotion>> maskMotions;  // one per mask lane
        std::shared_ptr<const CursorTrack> cursorTrack;              // none without a usable mouse log
        std::shared_ptr<const CameraTrack> cameraTrack;
        std::shared_ptr<const ZoomMotion> zoomMotion;
        std::shared_ptr<const CursorMotion> cursorMotion;
        std::shared_ptr<const CursorLookup> cursorLookup;
        std::vector<Click> addedClicks;  // presses of added recordings: source ms, 0...1 of the host's capture area
        std::shared_ptr<const KeystrokeTrack> keystrokes;  // none while key caps are off
        std::shared_ptr<const CaptionTrack> captions;      // none while captions are off or show no line
    };

    // Where a clip's picture sits in the host video frame and what size the stage lays out for it.
    struct ClipShape {
        Rect region;       // host video pixels, y from the top
        Size contentSize;  // units of recordingSize(), with the device frame when there is one
        std::optional<DeviceFrames::Frame> device;
    };

    // A recording placed on the timeline, with the inputs that drive the cursor and zooms while it plays.
    struct AddedInput {
        ClipSource source;
        std::shared_ptr<const ProjectSnapshot> snapshot;
        std::shared_ptr<const ProjectMedia> media;
        Rect01 crop01;
        CursorInput cursor;             // its own time axis and screen space
        std::vector<MouseEvent> mouse;  // moves, then clicks, as logged
    };

    // Builds every track of the document's first scene. Never fails: a missing or unreadable side file leaves
    // what depends on it empty. Without a compositor, the default one is made on first use of compositor().
    RenderSession(std::shared_ptr<ProjectDocument> doc, ProjectMedia media,
                  std::shared_ptr<FrameCompositor> compositor = nullptr);
    ~RenderSession();
    RenderSession(const RenderSession&) = delete;
    RenderSession& operator=(const RenderSession&) = delete;

    const std::shared_ptr<ProjectDocument>& doc() const { return doc_; }
    const ProjectMedia& media() const { return media_; }
    FrameCompositor& compositor();
    const std::map<std::string, CursorInfo>& cursorInfos() const { return cursorInfos_; }
    const std::optional<TakeWindows>& takeWindows() const { return takeWindows_; }

    // The tracks as last rebuilt.
    std::shared_ptr<const Tracks> tracks() const;

    // The document's configuration as drawn: a "none" background takes away padding, screen radius, inset and
    // shadow.
    ProjectConfig config() const { return doc_->config.rendered(); }
    const ProjectScene& scene() const;

    int sceneIndex() const { return sceneIndex_; }
    // Only stores the index, which must name a scene; the caller runs the rebuilds it needs.
    void setSceneIndex(int index);
    bool motionBlurEnabled() const { return motionBlurEnabled_; }
    void setMotionBlurEnabled(bool enabled) { motionBlurEnabled_ = enabled; }

    const std::optional<ProjectTranscript>& transcript() const { return transcript_; }
    // Stores the transcript and rebuilds the captions.
    void setTranscript(std::optional<ProjectTranscript> transcript);

    // The automatic covers the owner installed; none clears them.
    void setAutoCovers(std::optional<CoverPlanSet> plan);
    std::optional<CoverPlanSet> autoCovers() const;

    // The person's horizontal extent in the camera picture, once the cutout analysis has installed it.
    std::optional<CutoutSpan> cutoutSpan() const;
    void installCutoutSpan(std::optional<CutoutSpan> span);

    // --- Analyses of the project's media, each run at most once per session on a thread of its own. Calls
    // block until their analysis has finished; two callers of one analysis wait for the same run.

    // The sampled frames of one source of the mesh background's colours.
    struct MeshPart {
        std::optional<std::string> sourceID;  // none for the host recording
        double baseMs = 0;
        MeshSamples samples;
    };
    // Samples the host video and every clip source with prepared media, once, when the background is "mesh".
    // The track is made by rebuildMeshTrack().
    void prepareMesh();
    // The palette track from the samples, crops, mesh intensity and timeline as they are now.
    void rebuildMeshTrack();
    std::shared_ptr<const MeshPaletteTrack> meshTrack() const;
    // The crop a part's colours are taken from, in 0...1 of its picture.
    Rect01 meshCrop(const MeshPart& part) const;
    // True when this call stored a new cutout span.
    bool prepareCutout();
    // True when this call stored a new face path. A stop request ends the wait at once (false) while the
    // analysis goes on; a later call installs its result.
    bool prepareFaceTrack(std::stop_token stop = {});
    std::optional<FaceTrackPath> faceTrack() const;

    // --- Rebuilds

    // The timeline and the masks of the current scene; the cheap rebuild while an item is dragged.
    void rebuildTimeline();
    void rebuildMasks();
    // After a scene or configuration edit: the cursor track (only when the mouse spring changed), timeline,
    // camera track, zoom motion, masks, cursor products and captions, in that order.
    void rebuildMotion(bool cursorSpringChanged);
    // The key caps, after a change of the captions settings.
    void reloadKeystrokes();
    void reloadCaptions();

    // --- Inputs

    // The host recording's sampled cursor from its mouse logs; none without an input session, a screen session
    // or any mouse event.
    static std::shared_ptr<const CursorTrack> loadCursorTrack(const ProjectDocument& document);
    // The key-strokes log; empty when there is nothing to read.
    static std::vector<KeyEvent> loadKeyEvents(const ProjectDocument& document);
    // The host recording's pointer and keyboard input, read once.
    const CursorInput& cursorInput();

    // The recordings placed on the timeline, in the order of the document's sources; gathered once.
    const std::vector<AddedInput>& addedInputs();
    // The host input with every added recording's input moved to its clip's place and into the host's space.
    CursorInput mergedCursorInput();
    // The added recordings' mouse events in the host's screen space and on its process clock.
    std::vector<MouseEvent> addedMouseEvents();

    // Every mouse event of the host and the added recordings as focus events: source ms, position from the
    // crop's corner in the host's screen space.
    std::vector<FocusEvent> focusEvents();
    // Whether clicks are followed by automatic zooms; decided once.
    bool usesAutomaticZooms();
    // The current scene's zooms, all made manual when automatic zooms are off.
    std::vector<ZoomRange> renderedZooms();
    // What the zoom motion of the current scene is built from, over the current timeline.
    ZoomMotion::Inputs zoomInputs();

    // --- Stage

    StageLayout::Inputs stageInputs() const;
    // (0, 0, 1080 × the stage aspect, 1080).
    Rect stage() const;
    // From an added recording's screen space into the host recording's.
    AffineTransform toHost(const AddedInput& added) const;

    // The capture bounds' size when its shape agrees with the video's within 0.02, else the video's size.
    Size recordingSize() const;
    Size croppedRecordingSize() const;
    // The device frame matching the cropped recording, chosen once.
    const std::optional<std::string>& autoFrameKey() const;
    // The device frame drawn around an external device's recording; none for other recordings.
    std::optional<DeviceFrames::Frame> deviceFrame() const;
    // The cropped recording, or the device art around it scaled so that its opening is as wide.
    Size contentSize() const;
    // None when the clip has no prepared media or covers nothing of the frame. Kept per clip.
    std::optional<ClipShape> clipShape(const ClipSource& source) const;

    // The image with red, green and blue multiplied by weight (never amplified) added onto sum, clamped to 0...1.
    static GPUImage add(const GPUImage& image, double weight, const GPUImage& sum);

    // --- Times. A source time lies on the recording's axis (host and placed clips); a playback time on the
    // edited output of the current scene.

    // The playback time within the last slice that holds the source time (ends inclusive); none outside slices.
    std::optional<double> playbackTimeInSlices(double sourceMs) const;
    // The time map's output time, else that of the nearest slice edge (the earlier one on a tie); 0 without
    // slices.
    double playbackTime(double sourceMs) const;
    // The source time whose picture shows: a frozen slice's freeze time, else the time itself.
    double contentTime(double sourceMs) const;
    std::optional<ZoomFrame> zoomFrame(double sourceMs) const;

    // --- Scene, configuration and camera

    // The project has camera media: a camera movie or a camera size.
    bool hasCamera() const;
    // The colour decoded screen frames are tagged with; none while the scene plays through the multi-clip
    // composition.
    std::optional<SourceColor::Space> sourceColorSpace() const;

    // --- Frame state

    // Everything a frame depends on apart from the pictures and the stage geometry. A plain screen is the
    // recording as captured: no zoom, cursor, clicks, motion blur or captions.
    FrameState state(double sourceMs, bool plainScreen);
    // The state with the stage geometry for the layout.
    FrameState frameState(double sourceMs, const FrameLayout& layout, bool plainScreen);
    // The visible recording (screen, zoomed screen or device opening) in output pixels.
    Rect contentRect(double sourceMs, const FrameLayout& layout, bool plainScreen);
    // The webcam's opacity, fading over the first 200 ms of a slice whose webcam presence differs from the
    // slice before.
    double cameraOpacity(double sourceMs) const;
    // The pointer drawn at the time, or none when nothing is drawn; still: no motion trail.
    std::optional<CursorDraw> cursorDraw(double sourceMs, bool still) const;
    // The cropped recording in points.
    Size cropPointSize() const;
    // The automatic covers shown at the time, in host video pixels (both slices' during a crossfade).
    std::vector<CoverRect> autoCoverRects(double sourceMs) const;

    // --- Layout and stage geometry

    // The output frame for a height in pixels: the canvas and where the screen sits in it.
    FrameLayout layout(double outputHeight) const;
    // Where screen and camera stand on the layout's canvas, easing over 350 ms after a layout boundary or a
    // slice boundary where camera video comes or goes. zoomed: 0 (not zoomed) to 1.
    std::optional<StageGeometry> geometry(double sourceMs, const FrameLayout& layout, double zoomed) const;
    // Camera video plays at the time.
    bool hasWebcam(double sourceMs) const;
    // Where the camera of an overlay layout would stand at each of the eight edge and corner positions.
    struct CameraCandidate {
        Point01 position;
        Rect rect;
        double cornerRadius = 0;
    };
    std::vector<CameraCandidate> overlayCameraCandidates(const FrameLayout& layout) const;

    // --- Clip shapes and device morphs

    // The host recording's shape in a project with clip sources, else none.
    std::optional<ClipShape> hostShape() const;
    std::optional<ClipShape> clipShapeAtSource(double sourceMs) const;
    // The shape of what the slice before the current one plays; none in the first slice or outside slices.
    std::optional<ClipShape> shapeBefore(double sourceMs) const;
    // How far the card has changed from the previous slice's aspect towards the resting one; none when the
    // aspect does not change.
    std::optional<double> morphProgress(double sourceMs, double cardAspect, double restAspect) const;
    // The output time at which the card reached the device's shape in the current slice.
    std::optional<double> deviceArrival(double sourceMs, double restAspect);
    // Adapts the state to the shape: device, crop, card morph, device overlay and art opacity, cursor hotspots.
    void applyClipShape(const ClipShape& shape, double sourceMs, FrameState& state);

    // --- Source pictures. A session serves one caller at a time: these caches have no lock.

    struct ShownFrame {
        GPUImage image;
        double shownMs = 0;  // the source time the picture really shows
    };
    // The screen picture at the time: a frozen slice's freeze frame, the last frame past the end of the video,
    // the multi-clip composition's picture when the scene needs it. Throws what decoding throws.
    ShownFrame sourceFrameShown(double sourceMs);
    GPUImage sourceFrame(double sourceMs) { return sourceFrameShown(sourceMs).image; }
    // A decoded screen picture with the image clips and their crossfades laid over it.
    GPUImage screenFrame(const GPUImage& frame, double sourceMs);
    // The full-frame picture of the image clip a slice plays; empty when it plays none or the file can't be read.
    GPUImage imageLayer(const Slice& slice);
    // The camera picture at the time, upright; empty without camera or when it can't be read.
    GPUImage cameraFrame(double sourceMs);
    // The screen video's frame as stored (clamped to its end), 8-bit RGBA. Throws what decoding throws.
    QImage sourceImage(double sourceMs);
    // A clip's picture before any crop, upright for videos; none when it can't be read.
    std::optional<QImage> uncroppedImage(const ClipSource& source, double sourceMs);

    // --- Stills

    // One composed output frame, 8-bit sRGB RGBA. Throws StudioError (render) for a time that is not a finite
    // number or a frame that can't be drawn, and what decoding throws.
    QImage renderStill(double sourceMs, double outputHeight);
    // The frame at rest: the plain screen with neither camera nor shadow, and the screen's place in 0...1 of the
    // canvas.
    struct RestStill {
        QImage image;
        Rect screen01;
    };
    RestStill restStill(double sourceMs, double outputHeight);
    // Composes a screen frame the caller decoded (not rasterised).
    GPUImage render(const GPUImage& frame, double sourceMs, const FrameLayout& layout, const GPUImage& cameraFrame,
                    std::optional<double> sharpening, bool plainScreen, bool shadow,
                    std::optional<double> coversAtMs);

private:
    Tracks draft() const;
    void publish(Tracks tracks);
    const ProjectScene& sceneAt(int index) const;
    void buildMasks(Tracks& tracks) const;
    void buildCursor(Tracks& tracks);
    void buildCaptions(Tracks& tracks) const;
    ZoomMotion::Inputs zoomInputs(const TimelineMap& timeline);
    // The host's capture bounds, else (0, 0, fallback).
    Rect hostCaptureRect(Size fallback) const;
    // The state and the clip shown, from one set of tracks.
    FrameState stateWith(const Tracks& tracks, double sourceMs, bool plainScreen);
    std::optional<StageGeometry> geometryWith(const TimelineMap& timeline, double sourceMs, const FrameLayout& layout,
                                              double zoomed) const;
    std::optional<StageGeometry> layoutGeometry(const SceneLayout* layout, double sourceMs, Size canvas,
                                                double zoomed, const StageLayout::Inputs& inputs) const;
    std::optional<CursorDraw> cursorDrawWith(const Tracks& tracks, double sourceMs, bool still) const;
    std::vector<CoverRect> placedCovers(const CoverPlanSet& plan, double sourceMs) const;
    double cameraOpacityWith(const TimelineMap& timeline, double sourceMs) const;
    FrameCompositor::Pictures pictures(const GPUImage& screen, const GPUImage& camera, const ProjectConfig& drawn);
    QImage rasterised(const GPUImage& image, const FrameLayout& layout);
    std::optional<double> videoDurationMs();
    // The time clamped to the screen video's last frame, 1/60 s before its end.
    double clampedToVideo(double ms);
    // The screen video's frame shown at a time of its own; throws when nothing decodes.
    const VideoFrame& screenFrameAt(double ms);

    const std::shared_ptr<ProjectDocument> doc_;
    const ProjectMedia media_;
    std::optional<TakeWindows> takeWindows_;
    std::map<std::string, CursorInfo> cursorInfos_;

    std::mutex compositorLock_;
    std::shared_ptr<FrameCompositor> compositor_;

    mutable std::mutex tracksLock_;
    std::shared_ptr<const Tracks> tracks_;

    using MeshParts = std::shared_ptr<const std::vector<MeshPart>>;
    struct MeshState {
        std::optional<BackgroundTask<MeshParts>> task;
        MeshParts parts;
        std::optional<MeshSourcePalettes> source;
        std::optional<std::vector<Rect01>> sourceCrops;
        std::optional<MeshSourcePalettes> mapped;
        std::shared_ptr<const MeshPaletteTrack> track;
    };
    mutable std::mutex meshLock_;
    MeshState meshState_;

    mutable std::mutex cutoutLock_;
    std::optional<CutoutSpan> cutoutSpan_;
    std::optional<BackgroundTask<std::optional<CutoutSpan>>> cutoutTask_;
    mutable std::mutex faceLock_;
    std::optional<FaceTrackPath> facePath_;
    std::optional<BackgroundTask<std::optional<FaceTrackPath>>> faceTask_;
    mutable std::mutex coversLock_;
    std::optional<CoverPlanSet> coverPlan_;

    int sceneIndex_ = 0;
    bool motionBlurEnabled_ = true;
    std::optional<ProjectTranscript> transcript_;
    std::string lookupKey_;

    // Computed on first use and kept for the session's life.
    std::optional<std::vector<KeyEvent>> keyEvents_;
    std::optional<std::vector<FocusEvent>> cachedFocusEvents_;
    std::optional<bool> usesAutomaticZooms_;
    std::once_flag cursorInputOnce_;
    CursorInput cursorInput_;
    std::once_flag addedInputsOnce_;
    std::vector<AddedInput> addedInputs_;
    mutable std::once_flag autoFrameKeyOnce_;
    mutable std::optional<std::string> autoFrameKey_;
    mutable std::mutex clipShapesLock_;
    mutable std::map<std::string, ClipShape> clipShapes_;

    // Frame sources, made on first use.
    class FrameGrabber;
    std::shared_ptr<FrameGrabber> screenGrabber_;
    std::optional<std::shared_ptr<FrameGrabber>> cameraGrabber_;
    std::optional<double> cachedVideoDurationMs_;
    struct MultiReader;
    std::shared_ptr<MultiReader> multiReader_;
    std::map<std::string, GPUImage> imageLayers_;
    std::map<std::string, std::optional<double>> deviceArrivals_;
    std::optional<QImage> backgroundPicture_;
    std::optional<BackgroundConfig> backgroundPictureKey_;
};

}  // namespace tavrin

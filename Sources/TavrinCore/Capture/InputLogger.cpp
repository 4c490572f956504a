#include "TavrinCore/Capture/InputLogger.h"

#include <QImage>

#include <array>
#include <utility>

#include "TavrinCore/Capture/CaptureLog.h"
#include "TavrinCore/Platform/X11Connection.h"

namespace tavrin {

namespace {

// The standard shapes by the names X cursor themes give them (the classic and the CSS names).
constexpr std::array<std::pair<std::string_view, std::string_view>, 38> themeCursorIDs{{
    {"left_ptr", "arrow"},
    {"default", "arrow"},
    {"arrow", "arrow"},
    {"top_left_arrow", "arrow"},
    {"xterm", "iBeam"},
    {"text", "iBeam"},
    {"ibeam", "iBeam"},
    {"hand2", "pointingHand"},
    {"hand1", "pointingHand"},
    {"pointer", "pointingHand"},
    {"pointing_hand", "pointingHand"},
    {"openhand", "openHand"},
    {"grab", "openHand"},
    {"closedhand", "closedHand"},
    {"grabbing", "closedHand"},
    {"crosshair", "crosshair"},
    {"cross", "crosshair"},
    {"sb_h_double_arrow", "resizeLeftRight"},
    {"ew-resize", "resizeLeftRight"},
    {"col-resize", "resizeLeftRight"},
    {"sb_v_double_arrow", "resizeUpDown"},
    {"ns-resize", "resizeUpDown"},
    {"row-resize", "resizeUpDown"},
    {"left_side", "resizeLeft"},
    {"w-resize", "resizeLeft"},
    {"right_side", "resizeRight"},
    {"e-resize", "resizeRight"},
    {"top_side", "resizeUp"},
    {"n-resize", "resizeUp"},
    {"bottom_side", "resizeDown"},
    {"s-resize", "resizeDown"},
    {"context-menu", "contextualMenu"},
    {"copy", "dragCopy"},
    {"dnd-copy", "dragCopy"},
    {"alias", "dragLink"},
    {"dnd-link", "dragLink"},
    {"not-allowed", "operationNotAllowed"},
    {"vertical-text", "IBeamCursorForVerticalLayout"},
}};

// FNV-1a over the pixels: two images with the same shape and size but other pixels are other cursors.
std::uint64_t contentHash(const std::vector<std::uint32_t>& pixels) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const std::uint32_t pixel : pixels) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (pixel >> shift) & 0xff;
            hash *= 0x100000001b3ULL;
        }
    }
    return hash;
}

}  // namespace

InputLogger::InputLogger(std::string displayName, const HostClock& clock, std::shared_ptr<SecureInputProbe> secureInput)
    : displayName_(std::move(displayName)), clock_(clock), secureInput_(std::move(secureInput)) {}

InputLogger::~InputLogger() {
    stop();
}

std::optional<std::string_view> InputLogger::systemCursorID(std::string_view themeName) {
    for (const auto& [name, id] : themeCursorIDs) {
        if (name == themeName) {
            return id;
        }
    }
    return std::nullopt;
}

std::vector<std::string> InputLogger::modifierNames(const X11KeyEvent& event) {
    std::vector<std::string> names;
    if (event.capsLock) {
        names.emplace_back("capsLock");
    }
    if (event.shift) {
        names.emplace_back("shift");
    }
    if (event.super) {
        names.emplace_back("control");
    }
    if (event.alt) {
        names.emplace_back("option");
    }
    if (event.ctrl) {
        names.emplace_back("command");
    }
    return names;
}

void InputLogger::start(const std::filesystem::path& cursorsFolder, bool keyStrokes) {
    cursorsFolder_ = cursorsFolder;
    if (keyStrokes && secureInput_) {
        secureInput_->start();
    }
    auto monitor = std::make_unique<X11InputMonitor>(*this);
    try {
        monitor->start(displayName_, keyStrokes);
    } catch (const X11Error& error) {
        qCWarning(captureLog, "InputLogger: no input events: %s", error.what());
        return;
    }
    if (keyStrokes && !monitor->keysObserved()) {
        qCWarning(captureLog, "InputLogger: no key events (the keyboard could not be read)");
    }
    {
        std::lock_guard guard(lock_);
        capturesKeys_ = monitor->keysObserved();
    }
    monitor_ = std::move(monitor);
}

void InputLogger::setPaused(bool paused) {
    const double now = clock_.nowMs();
    std::lock_guard guard(lock_);
    if (paused && !paused_) {
        pausedSinceMs_ = now;
    } else if (!paused && paused_) {
        pausedTotalMs_ += now - pausedSinceMs_;
    }
    paused_ = paused;
}

void InputLogger::stop() {
    if (monitor_) {
        monitor_->stop();
        monitor_.reset();
    }
}

InputLogSnapshot InputLogger::snapshot() const {
    std::lock_guard guard(lock_);
    return {moves_, clicks_, keys_, cursorInfos_};
}

bool InputLogger::capturesKeys() const {
    std::lock_guard guard(lock_);
    return capturesKeys_;
}

void InputLogger::pointerEvent(const X11PointerEvent& event) {
    double pausedTotal = 0;
    {
        std::lock_guard guard(lock_);
        if (paused_) {
            return;
        }
        pausedTotal = pausedTotalMs_;
    }
    std::string_view type;
    std::optional<std::string> button;
    switch (event.kind) {
        case X11PointerEvent::Kind::motion:
            type = event.dragging ? MouseEvent::mouseDragged : MouseEvent::mouseMoved;
            if (event.dragging) {
                button = "left";
            }
            break;
        case X11PointerEvent::Kind::press:
        case X11PointerEvent::Kind::release:
            // Middle-button presses are not logged.
            if (event.button != 1 && event.button != 3) {
                return;
            }
            type = event.kind == X11PointerEvent::Kind::press ? MouseEvent::mouseDown : MouseEvent::mouseUp;
            button = event.button == 1 ? "left" : "right";
            break;
    }
    MouseEvent record(std::string(type), event.rootX, event.rootY, clock_.nowMs() - pausedTotal, clock_.unixNowMs(),
                      currentCursorID(), std::move(button), std::vector<std::string>{});
    std::lock_guard guard(lock_);
    (event.kind == X11PointerEvent::Kind::motion ? moves_ : clicks_).push_back(std::move(record));
}

void InputLogger::keyEvent(const X11KeyEvent& event) {
    double pausedTotal = 0;
    {
        std::lock_guard guard(lock_);
        if (paused_) {
            return;
        }
        pausedTotal = pausedTotalMs_;
    }
    // Text typed into a password field is never logged: only that a key was pressed.
    const bool hidden = !event.characters.empty() && secureInput_ && secureInput_->isSecureInput();
    KeyEvent record{std::string(event.press ? KeyEvent::keyDown : KeyEvent::keyUp),
                    hidden ? std::string() : event.characters,
                    clock_.nowMs() - pausedTotal,
                    clock_.unixNowMs(),
                    event.press && event.repeat,
                    modifierNames(event)};
    std::lock_guard guard(lock_);
    keys_.push_back(std::move(record));
}

void InputLogger::cursorChanged(std::shared_ptr<const X11CursorImage> cursor) {
    cursor_ = std::move(cursor);
    cursorID_.reset();
}

const std::string& InputLogger::currentCursorID() {
    if (cursorID_) {
        return *cursorID_;
    }
    if (!cursor_) {
        return cursorID_.emplace(MouseEvent::defaultCursorId);
    }
    const X11CursorImage& cursor = *cursor_;
    std::string key = std::to_string(cursor.hotX) + "," + std::to_string(cursor.hotY) + "|" +
                      std::to_string(cursor.width) + "x" + std::to_string(cursor.height) + "|" +
                      std::to_string(contentHash(cursor.pixels));
    if (const auto known = knownCursors_.find(key); known != knownCursors_.end()) {
        return cursorID_.emplace(known->second);
    }
    std::string id;
    if (const auto system = systemCursorID(cursor.name)) {
        id = *system;
    } else {
        id = std::string(CursorInfo::customPrefix) + std::to_string(knownCursors_.size());
    }
    knownCursors_.emplace(std::move(key), id);

    const std::size_t pixelCount = static_cast<std::size_t>(cursor.width) * static_cast<std::size_t>(cursor.height);
    if (cursorsFolder_ && cursor.width > 0 && cursor.height > 0 && cursor.pixels.size() >= pixelCount) {
        const QImage image(reinterpret_cast<const uchar*>(cursor.pixels.data()), cursor.width, cursor.height,
                           cursor.width * 4, QImage::Format_ARGB32_Premultiplied);
        // A failed write leaves no image; the record stays, as the reader falls back to the artwork.
        image.save(QString::fromStdString((*cursorsFolder_ / (id + ".png")).string()), "PNG");
        CursorInfo info;
        info.id = id;
        info.hotSpot = {static_cast<double>(cursor.hotX), static_cast<double>(cursor.hotY)};
        info.standardSize = {static_cast<double>(cursor.width), static_cast<double>(cursor.height)};
        info.systemCursor = !id.starts_with("custom");
        std::lock_guard guard(lock_);
        cursorInfos_.push_back(std::move(info));
    }
    return cursorID_.emplace(std::move(id));
}

}  // namespace tavrin

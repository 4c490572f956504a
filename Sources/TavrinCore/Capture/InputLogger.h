#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Capture/HostClock.h"
#include "TavrinCore/Capture/TakeInputLog.h"
#include "TavrinCore/Platform/X11InputMonitor.h"

namespace tavrin {

// Tells whether typed text must stay out of the key log now (a password field has the focus).
class SecureInputProbe {
public:
    virtual ~SecureInputProbe() = default;
    // Called when a take that logs typed text starts, before the first key; it may wait briefly.
    virtual void start() {}
    virtual bool isSecureInput() = 0;
};

// The input logger of a take on an X11 display: every pointer move and drag with the cursor shape in effect,
// every press and release of the left and right buttons, optionally every key press and release, and one
// image of every cursor shape seen (written as "<id>.png" into the cursors folder). Positions are in global
// points (root pixels); times are the host clock's, with paused spans taken out. Events are handled on the
// input monitor's thread; the lists are guarded for the metadata writer's copies.
class InputLogger final : public TakeInputLog, public X11InputHandler {
public:
    // The display named (or $DISPLAY). Without a probe, typed text is always kept.
    explicit InputLogger(std::string displayName, const HostClock& clock = HostClock::system(),
                         std::shared_ptr<SecureInputProbe> secureInput = nullptr);
    ~InputLogger() override;
    InputLogger(const InputLogger&) = delete;
    InputLogger& operator=(const InputLogger&) = delete;

    void start(const std::filesystem::path& cursorsFolder, bool keyStrokes) override;
    void setPaused(bool paused) override;
    void stop() override;
    InputLogSnapshot snapshot() const override;
    bool capturesKeys() const override;

    // The id of a cursor named by the X cursor theme, when it is one of the standard shapes.
    static std::optional<std::string_view> systemCursorID(std::string_view themeName);
    // The modifier names of a key event, in the logs' order and vocabulary: Ctrl is "command", Super
    // "control", Alt "option".
    static std::vector<std::string> modifierNames(const X11KeyEvent& event);

    // The monitor's events; public so that they can be fed without a display.
    void pointerEvent(const X11PointerEvent& event) override;
    void keyEvent(const X11KeyEvent& event) override;
    void cursorChanged(std::shared_ptr<const X11CursorImage> cursor) override;
    // Sets where cursor images go, without a monitor.
    void setCursorsFolder(const std::filesystem::path& folder) { cursorsFolder_ = folder; }

private:
    // The id of the current cursor, identifying it (and writing its image) when it is new.
    const std::string& currentCursorID();

    std::string displayName_;
    const HostClock& clock_;
    std::shared_ptr<SecureInputProbe> secureInput_;
    std::unique_ptr<X11InputMonitor> monitor_;

    mutable std::mutex lock_;
    std::vector<MouseEvent> moves_;
    std::vector<MouseEvent> clicks_;
    std::vector<CursorInfo> cursorInfos_;
    std::vector<KeyEvent> keys_;
    bool paused_ = false;
    double pausedSinceMs_ = 0;
    double pausedTotalMs_ = 0;
    bool capturesKeys_ = false;

    // The monitor's thread only.
    std::optional<std::filesystem::path> cursorsFolder_;
    std::map<std::string, std::string> knownCursors_;
    std::shared_ptr<const X11CursorImage> cursor_;
    std::optional<std::string> cursorID_;
};

}  // namespace tavrin

#pragma once

#include <filesystem>
#include <vector>

#include "TavrinCore/Model/CursorInfo.h"
#include "TavrinCore/Model/KeyEvent.h"
#include "TavrinCore/Model/MouseEvent.h"

namespace tavrin {

// The input logs of a take as they stand at one moment.
struct InputLogSnapshot {
    std::vector<MouseEvent> mouseMoves;
    std::vector<MouseEvent> mouseClicks;
    std::vector<KeyEvent> keyStrokes;
    std::vector<CursorInfo> cursors;
};

// What a take needs of the logger of mouse, cursor and keystroke input: started with the take, paused and
// resumed with it, stopped by the halt, and copied at every metadata write.
class TakeInputLog {
public:
    virtual ~TakeInputLog() = default;

    // Starts logging; cursor images go to the folder, keystrokes only when asked.
    virtual void start(const std::filesystem::path& cursorsFolder, bool keyStrokes) = 0;
    virtual void setPaused(bool paused) = 0;
    virtual void stop() = 0;
    // A copy of the logs, taken under the logger's lock.
    virtual InputLogSnapshot snapshot() const = 0;
    // Keystrokes are being logged: they were asked for and could be tapped.
    virtual bool capturesKeys() const = 0;
};

}  // namespace tavrin

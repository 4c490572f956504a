#pragma once

#include <string>
#include <vector>

#include <QFont>

#include "TavrinCore/Prompter/PrompterScript.h"

namespace tavrin {

// One wrapped line of the teleprompter's script.
struct PrompterLine {
    std::string text;  // without leading or trailing spaces and tabs
    int step = 0;      // index into the script's steps
    bool startsStep = false;

    bool operator==(const PrompterLine&) const = default;
};

// Lays the teleprompter's script out for reading. Sizes are in points (device-independent pixels); line tops are
// measured downward from the top of the first line. Fonts need the GUI application.
struct PrompterLines {
    // The fixed-pitch system font, medium weight, `size` pixels high.
    static QFont font(double size);
    // The font's line spacing plus a quarter of the size, in whole points.
    static double lineHeight(double fontSize);
    // Extra space before the first line of every step but the first.
    static double paragraphGap(double fontSize);
    // Each step wrapped to the width; a step that yields no line, or any step when the width is not positive,
    // stays one line.
    static std::vector<PrompterLine> wrap(const PrompterScript& script, double width, double fontSize);
    static std::vector<double> tops(const std::vector<PrompterLine>& lines, double fontSize);
    // The time to read one line: 21 ÷ pace seconds, whatever the size.
    static double secondsPerLine(double pace, double fontSize);
    // One line height per reading time, in points per second.
    static double scrollSpeed(double pace, double fontSize);
    // The last line whose half-way point from its predecessor the offset has reached.
    static int currentLine(double offset, const std::vector<double>& tops, double lineHeight);
};

}  // namespace tavrin

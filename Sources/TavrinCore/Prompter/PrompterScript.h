#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QString>

namespace tavrin {

struct PrompterStep {
    std::string text;  // without its list marker and surrounding spaces and tabs
    bool isBullet = false;

    bool operator==(const PrompterStep&) const = default;
};

// The teleprompter's notes as an ordered list of steps, one per non-empty line. A line that starts with "-", "•"
// or "*", or with digits and "." or ")", followed by whitespace or nothing, is a list item without its marker.
struct PrompterScript {
    std::vector<PrompterStep> steps;

    PrompterScript() = default;
    explicit PrompterScript(std::string_view notes);

    // The text without spaces and tabs at either end.
    static QString trimmedOfSpacesAndTabs(const QString& text);

    bool operator==(const PrompterScript&) const = default;
};

}  // namespace tavrin

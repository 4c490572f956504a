#pragma once

#include <QString>

#include <optional>

#include "TavrinCore/Controls/HoverTipPlacement.h"

namespace tavrin {

// What a hover tip shows and on which side of its control. An empty title never shows on hover.
struct HoverTipContent {
    QString title;
    std::optional<QString> shortcut;
    TipEdge edge = TipEdge::bottom;

    bool operator==(const HoverTipContent&) const = default;
};

}  // namespace tavrin

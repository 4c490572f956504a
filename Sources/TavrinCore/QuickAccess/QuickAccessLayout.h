#pragma once

#include <array>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// Where a card of the stack sits: in the column, or folded into the deck behind the top card.
struct QuickAccessSlot {
    enum class Kind { deck, column };
    Kind kind = Kind::column;
    int depth = 0;  // deck only; 1 is directly behind the top card

    static QuickAccessSlot column() { return {Kind::column, 0}; }
    static QuickAccessSlot deck(int depth) { return {Kind::deck, depth}; }

    // Two deck levels are drawn; deeper cards sit hidden behind them.
    bool isShown() const { return kind == Kind::column || depth < 3; }

    bool operator==(const QuickAccessSlot& other) const {
        return kind == other.kind && (kind == Kind::column || depth == other.depth);
    }
};

struct QuickAccessPlacement {
    Rect frame;
    QuickAccessSlot slot;

    bool operator==(const QuickAccessPlacement&) const = default;
};

enum class QuickAccessDragIntent { undecided, hide, dragFile };

// The floating stack of recent-capture cards at the bottom left or right of a screen's visible frame. Screen
// coordinates with the y axis up; index 0 is the newest card, at the bottom.
struct QuickAccessLayout {
    static constexpr std::array<double, 5> widths = {168, 196, 224, 252, 308};
    static constexpr int defaultSizeIndex = 2;
    static constexpr double edgeInset = 40;
    static constexpr double gap = 12;
    static constexpr double deckPeek = 8;
    static constexpr double deckShrink = 0.07;
    static constexpr int deckEdges = 2;
    static constexpr double hiddenTabWidth = 208;
    static constexpr double hiddenTabPeek = 30;
    static constexpr double hiddenTabTuck = 12;

    // The card's width for the size index, and a height from the content's shape between 2:1 and 1:1.6.
    static Size cardSize(Size contentSize, int sizeIndex);
    static std::vector<Rect> frames(const std::vector<Size>& sizes, const Rect& area, bool leftEdge);
    // The cards that fit below the top margin stand in the column (the newest always does); the rest fold into
    // the deck behind the last of them.
    static std::vector<QuickAccessPlacement> placements(const std::vector<Size>& sizes, const Rect& area,
                                                        bool leftEdge);
    // The vertical offset that moves the stack's top edge onto the bottom of the area.
    static double hiddenOffset(const std::vector<QuickAccessPlacement>& placements, const Rect& area);
    static Rect hiddenTab(const Rect& under, const Rect& area);
    // From the pointer's movement since the mouse went down (y up).
    static QuickAccessDragIntent dragIntent(double dx, double dy);
    // The scroll delta the way the fingers moved.
    static double verticalSwipe(double scrollingDeltaY, bool invertedFromDevice);
};

}  // namespace tavrin

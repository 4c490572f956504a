#pragma once

namespace tavrin {

// The field list shared by rectangles stored as "x", "y", "width" and "height", all required numbers.
template <class Self, class Visit>
void rectFields(Self& self, Visit&& visit) {
    visit("x", self.x);
    visit("y", self.y);
    visit("width", self.width);
    visit("height", self.height);
}

}  // namespace tavrin

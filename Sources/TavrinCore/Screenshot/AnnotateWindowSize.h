#pragma once

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

namespace AnnotateWindowSize {

// The first content size of an annotation window: the document at the largest zoom that fits the allowed part
// of the screen, with even margins when the minimum size is larger, rounded to whole device pixels.
Size content(Size document, double maxZoom, Size screen, double toolbarHeight, double margin, Size minimum,
             double screenFraction, double pixel);

}  // namespace AnnotateWindowSize

}  // namespace tavrin

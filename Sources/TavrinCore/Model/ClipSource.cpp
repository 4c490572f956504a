#include "TavrinCore/Model/ClipSource.h"

#include <algorithm>

namespace tavrin {

ClosedRange ClipSource::span() const { return {baseMs, baseMs + std::max(durationMs, 0.0)}; }

ClipSource ClipSource::decode(const JSONDecoder& decoder) { return decodeFields<ClipSource>(decoder); }

JSONTree ClipSource::encode() const { return encodeFields(*this); }

}  // namespace tavrin

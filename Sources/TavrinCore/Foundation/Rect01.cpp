#include "TavrinCore/Foundation/Rect01.h"

#include "TavrinCore/Foundation/RectFields.h"

namespace tavrin {

Rect01 Rect01::decode(const JSONDecoder& decoder) { return decodeRectFields<Rect01>(decoder); }

JSONTree Rect01::encode() const { return encodeRectFields(*this); }

}  // namespace tavrin

#include "TavrinCore/Privacy/TextTrimming.h"

#include <unicode/uchar.h>

namespace tavrin::TextTrimming {

bool isSpaceOrTab(UChar32 c) { return c == u'\t' || u_charType(c) == U_SPACE_SEPARATOR; }

bool isSpaceTabOrLineBreak(UChar32 c) {
    return isSpaceOrTab(c) || (c >= 0x0A && c <= 0x0D) || c == 0x85 || u_charType(c) == U_LINE_SEPARATOR ||
           u_charType(c) == U_PARAGRAPH_SEPARATOR;
}

icu::UnicodeString trimmed(const icu::UnicodeString& text, bool (*trims)(UChar32)) {
    int32_t begin = 0;
    int32_t end = text.length();
    while (begin < end && trims(text.char32At(begin))) {
        begin = text.moveIndex32(begin, 1);
    }
    while (end > begin && trims(text.char32At(text.moveIndex32(end, -1)))) {
        end = text.moveIndex32(end, -1);
    }
    return icu::UnicodeString(text, begin, end - begin);
}

}  // namespace tavrin::TextTrimming

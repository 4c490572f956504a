#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// What joining needs of an HLS media playlist: the file names of its segments, the initialisation segment
// first. Other tags, comments and blank lines are ignored, and an unfinished playlist (no end tag) lists what
// it has.
namespace HLSPlaylist {

// Lines end at any line break: LF, CR, CR LF, VT, FF, NEL, LS and PS; empty lines are dropped. A line that
// begins with "#EXT-X-MAP:" and holds URI=" names the initialisation segment (up to the next quote) and goes to
// the front, a later one before an earlier one; other lines beginning with "#" are ignored, blank lines too, and
// every other line is a media segment's name as it stands.
std::vector<std::string> segmentNames(std::string_view text);

// Whether the bytes are well-formed UTF-8.
bool isUTF8(std::string_view bytes);

}  // namespace HLSPlaylist

}  // namespace tavrin

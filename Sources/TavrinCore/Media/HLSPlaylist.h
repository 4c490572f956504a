#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// A recorded channel's HLS media playlist: the file names of its segments, the initialisation segment first,
// and the join of those segments into one fragmented movie. Other tags, comments and blank lines are ignored, and
// an unfinished playlist (no end tag) lists what it has.
namespace HLSPlaylist {

// Lines end at any line break: LF, CR, CR LF, VT, FF, NEL, LS and PS; empty lines are dropped. A line that
// begins with "#EXT-X-MAP:" and holds URI=" names the initialisation segment (up to the next quote) and goes to
// the front, a later one before an earlier one; other lines beginning with "#" are ignored, blank lines too, and
// every other line is a media segment's name as it stands.
std::vector<std::string> segmentNames(std::string_view text);

// The lines of the text, split at the same line breaks, without the empty ones.
std::vector<std::string_view> lines(std::string_view text);

// Joins the playlist's segments, byte for byte and the initialisation segment first, into the movie
// <cache>/<name without extension>.mp4, or gives that movie when it is there already and not older than the
// playlist. The name is the playlist's path relative to its recording folder, so that playlists of one name in
// different folders get movies of their own ("camera/index.m3u8" gives <cache>/camera/index.mp4); empty, the
// playlist's file name. A name that is absolute or climbs with ".." is refused with StudioError invalidFormat.
// Joins of one movie are serialised; each writes its own work file beside the movie and moves it into place only
// when every segment was appended and the file is on disk, so a movie under the final name is always whole. Throws StudioError missingMedia "empty playlist <name>" for a playlist without segments and
// "missing segment <segment> of <name>" for a segment that can't be read; StudioError invalidFormat for a
// segment name that leads out of the playlist's folder; FileSystemError for a playlist that can't be read as
// UTF-8 text and for other file-system failures.
std::filesystem::path join(const std::filesystem::path& playlist, const std::filesystem::path& cache,
                           const std::filesystem::path& name = {});

// Whether the bytes are well-formed UTF-8.
bool isUTF8(std::string_view bytes);

}  // namespace HLSPlaylist

}  // namespace tavrin

#pragma once

#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Assets/CursorArtwork.h"

namespace tavrin {

// The cursor sets of the "Cursors" resource folder (one folder per set, one SVG or PNG per variant named
// "<type>-<number>__<x>-<y>.svg", the hotspot in per cent) and the artwork made from them or from cursor
// pictures captured during a recording. Artwork is cached per file and rebuilt when the file changes.
class CursorSets {
public:
    struct Variant {
        std::string id;  // "pointer-1"
        std::filesystem::path file;
        Point hotspot01;
        std::string path() const { return file.string(); }
        bool operator==(const Variant&) const = default;
    };
    struct CursorSet {
        std::string id;
        std::map<std::string, std::vector<Variant>> cursors;  // by type, ascending variant number
    };
    struct FileName {
        std::string type;
        long long number = 0;
        std::string id;
        Point hotspot01;
    };

    static CursorSets& shared();
    explicit CursorSets(std::optional<std::filesystem::path> directory);
    CursorSets(const CursorSets&) = delete;
    CursorSets& operator=(const CursorSets&) = delete;

    // "macos", "macos-tahoe", "touch", "custom-7" first when present, then the rest by name.
    std::vector<CursorSet> sets();
    // The set with that id, else the first set.
    std::optional<CursorSet> set(std::string_view id);
    std::optional<CursorArtwork> artwork(const Variant& variant);
    // The picture "cursors/<id>.png" of a recording, with the hotspot of its cursor record.
    std::optional<CursorArtwork> recordedArtwork(std::string_view id, const std::filesystem::path& recordingDir,
                                                 Point hotspot01 = {});

    static std::optional<FileName> parseFileName(std::string_view name);
    static std::map<std::string, std::vector<Variant>> parse(const std::filesystem::path& folder);
    static std::optional<CursorArtwork> makeArtwork(std::string_view svgOrPNG, Point hotspot01);
    static std::optional<CursorArtwork> maskedImageArtwork(std::string_view svg, Point hotspot01);
    // The box of the pixels at least as opaque as the mean of all visible pixels.
    static std::optional<Rect> visibleBox(const QImage& image);

private:
    std::optional<CursorArtwork> cachedArtwork(const std::filesystem::path& file, Point hotspot01);

    struct Entry {
        off_t size;
        timespec modified;
        CursorArtwork artwork;
    };
    const std::optional<std::filesystem::path> directory_;
    std::mutex lock_;
    std::optional<std::vector<CursorSet>> cachedSets_;
    std::map<std::string, Entry> art_;
};

}  // namespace tavrin

#pragma once

#include <QFont>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "TavrinCore/Model/CaptionsConfig.h"

namespace tavrin {

// The weight caption text is set in.
enum class CaptionTextWeight : std::uint8_t { regular, semibold, bold };

// "regular", "semibold" or "bold".
std::string_view captionTextWeightName(CaptionTextWeight weight);

// The family captions are set in, as the captions settings store it. Sizes are in pixels of the picture the text
// is measured for or drawn into (stage units for layout, canvas pixels for drawing); the fonts are bound to a
// 72 dpi device so that a size may have a fraction. Draw them only into images made by captionImage.
//
//   sansSerif  "sans-serif"  Inter, the stand-in for the system's interface font
//   rounded    "rounded"     Comfortaa, the stand-in for the system font's rounded design
//   serif      "serif"       the file InstrumentSerif-Regular.ttf of the "Fonts" resources, else the serif design
//   mono       "mono"        the file GeistMono-Variable.ttf of the same folder, else the monospaced design
class CaptionFont {
public:
    enum Family : std::uint8_t { sansSerif, rounded, serif, mono };

    constexpr CaptionFont(Family family = sansSerif) : family_(family) {}

    static constexpr std::array<Family, 4> allCases = {sansSerif, rounded, serif, mono};

    // Any other text gives no family.
    static std::optional<CaptionFont> fromRawValue(std::string_view text);
    // "rounded", "serif" or "mono" as they stand; any other font is sans-serif, rounded when the design is
    // exactly "rounded".
    static CaptionFont fromConfig(const CaptionsConfig& config);

    std::string_view rawValue() const;
    Family family() const { return family_; }
    // Writes the family into the settings' font and fontDesign; nothing else changes.
    void applyTo(CaptionsConfig& config) const;

    // The family at a size and weight; always a usable font. The serif and mono files have one weight each.
    QFont font(double size, CaptionTextWeight weight) const;

    bool operator==(const CaptionFont&) const = default;

    // The font files of one folder, each read at most once: a file that fails to load is remembered as such and
    // never read again. The process shares one loader on the "Fonts" resources.
    class Loader {
    public:
        explicit Loader(std::optional<std::filesystem::path> folder) : folder_(std::move(folder)) {}
        static Loader& shared();

        // The family registered from the file, or absent.
        std::optional<QString> family(const std::string& fileName);
        // How many times a file was looked for; each name counts once at most.
        int lookups() const;

    private:
        mutable std::mutex lock_;
        std::optional<std::filesystem::path> folder_;
        std::map<std::string, std::optional<QString>, std::less<>> families_;
        int lookups_ = 0;
    };

    // The same choice with the files of another loader.
    QFont font(double size, CaptionTextWeight weight, Loader& loader) const;

private:
    Family family_;
};

// A transparent, premultiplied ARGB picture of the size at 72 dpi, the resolution caption fonts are bound to.
QImage captionImage(int width, int height);

}  // namespace tavrin

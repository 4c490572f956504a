#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace tavrin {

// The sounds that acknowledge a capture, from the freedesktop sound theme, played through the sound server.
enum class ShotSound : std::int64_t { classic = 0, standard = 1, pop = 2, subtle = 3, eightBit = 4 };

namespace ShotSounds {

inline constexpr std::array allCases{ShotSound::classic, ShotSound::standard, ShotSound::pop, ShotSound::subtle,
                                     ShotSound::eightBit};

std::optional<ShotSound> fromRawValue(std::int64_t raw);
std::string_view title(ShotSound sound);
std::filesystem::path url(ShotSound sound);
// The self-timer's tick.
const std::filesystem::path& countdownURL();

// Called once the sound has played (true) or could not be played (false), on a thread of the sound library.
using Finished = std::function<void(bool)>;

// Plays a sound file: it is cached in the sound server the first time and played from there afterwards. Returns
// at once; failures are silent.
void play(ShotSound sound, Finished finished = {});
void play(const std::filesystem::path& file, Finished finished = {});

// How many times files were handed to the sound server's cache; a file whose caching failed is tried again.
std::int64_t cacheCount();

}  // namespace ShotSounds

}  // namespace tavrin

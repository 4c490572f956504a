#include "TavrinCore/Screenshot/ShotSound.h"

#include <canberra.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace tavrin {

namespace {

const std::filesystem::path themeFolder = "/usr/share/sounds/freedesktop/stereo";

struct SoundPlayer {
    std::mutex lock;
    ca_context* context = nullptr;
    // Files cached in the sound server, by path; each is cached and played under its event name.
    std::map<std::filesystem::path, std::string> cached;
    std::int64_t cacheCount = 0;
    std::uint32_t nextID = 1;

    SoundPlayer() {
        if (ca_context_create(&context) != CA_SUCCESS) {
            context = nullptr;
            return;
        }
        ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Tavrin", CA_PROP_APPLICATION_ID, "app.tavrin",
                                nullptr);
        if (ca_context_open(context) != CA_SUCCESS) {
            ca_context_destroy(context);
            context = nullptr;
        }
    }
};

SoundPlayer& player() {
    static SoundPlayer* shared = new SoundPlayer();  // lives as long as the sound library's threads may call back
    return *shared;
}

struct Callback {
    ShotSounds::Finished finished;
};

void onFinished(ca_context*, std::uint32_t, int code, void* data) {
    std::unique_ptr<Callback> callback(static_cast<Callback*>(data));
    if (callback->finished) {
        callback->finished(code == CA_SUCCESS);
    }
}

}  // namespace

std::optional<ShotSound> ShotSounds::fromRawValue(std::int64_t raw) {
    if (raw < 0 || raw > 4) {
        return std::nullopt;
    }
    return static_cast<ShotSound>(raw);
}

std::string_view ShotSounds::title(ShotSound sound) {
    switch (sound) {
        case ShotSound::classic:
            return "Classic";
        case ShotSound::standard:
            return "Default";
        case ShotSound::pop:
            return "Pop";
        case ShotSound::subtle:
            return "Subtle";
        case ShotSound::eightBit:
            return "8-bit";
    }
    return "Default";
}

std::filesystem::path ShotSounds::url(ShotSound sound) {
    switch (sound) {
        case ShotSound::classic:
            return themeFolder / "camera-shutter.oga";
        case ShotSound::standard:
            return themeFolder / "screen-capture.oga";
        case ShotSound::pop:
            return themeFolder / "message-new-instant.oga";
        case ShotSound::subtle:
            return themeFolder / "audio-volume-change.oga";
        case ShotSound::eightBit:
            return themeFolder / "complete.oga";
    }
    return themeFolder / "screen-capture.oga";
}

const std::filesystem::path& ShotSounds::countdownURL() {
    static const std::filesystem::path tick = themeFolder / "audio-volume-change.oga";
    return tick;
}

void ShotSounds::play(ShotSound sound, Finished finished) {
    play(url(sound), std::move(finished));
}

void ShotSounds::play(const std::filesystem::path& file, Finished finished) {
    SoundPlayer& shared = player();
    std::string event;
    std::uint32_t id = 0;
    {
        const std::lock_guard guard(shared.lock);
        if (shared.context == nullptr) {
            if (finished) {
                finished(false);
            }
            return;
        }
        id = shared.nextID++;
        const auto found = shared.cached.find(file);
        if (found != shared.cached.end()) {
            event = found->second;
        } else {
            event = "tavrin-" + file.stem().string();
            ++shared.cacheCount;
            if (ca_context_cache(shared.context, CA_PROP_EVENT_ID, event.c_str(), CA_PROP_MEDIA_FILENAME, file.c_str(),
                                 nullptr) == CA_SUCCESS) {
                shared.cached.emplace(file, event);
            }
        }
    }
    ca_proplist* properties = nullptr;
    if (ca_proplist_create(&properties) != CA_SUCCESS) {
        return;
    }
    ca_proplist_sets(properties, CA_PROP_EVENT_ID, event.c_str());
    // Played from the server's cache; the file itself only when it could not be cached.
    ca_proplist_sets(properties, CA_PROP_MEDIA_FILENAME, file.c_str());
    ca_proplist_sets(properties, CA_PROP_CANBERRA_CACHE_CONTROL, "permanent");
    auto* callback = new Callback{std::move(finished)};
    if (ca_context_play_full(shared.context, id, properties, onFinished, callback) != CA_SUCCESS) {
        std::unique_ptr<Callback> failed(callback);
        if (failed->finished) {
            failed->finished(false);
        }
    }
    ca_proplist_destroy(properties);
}

std::int64_t ShotSounds::cacheCount() {
    SoundPlayer& shared = player();
    const std::lock_guard guard(shared.lock);
    return shared.cacheCount;
}

}  // namespace tavrin

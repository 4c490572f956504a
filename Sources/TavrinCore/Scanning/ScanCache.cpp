#include "TavrinCore/Scanning/ScanCache.h"

#include <charconv>
#include <mutex>
#include <system_error>

#include <sodium.h>

#include "TavrinCore/Foundation/JSONCoding.h"
#include "TavrinCore/Model/ProjectDocument.h"
#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Platform/FileBytes.h"
#include "TavrinCore/Platform/UserFolders.h"

namespace tavrin {

namespace {

void initialiseSodium() {
    static const int ready = sodium_init();
    if (ready < 0) {
        throw TavrinError("The cryptography library could not start");
    }
}

template <class Record>
std::optional<Record> readSealed(const std::filesystem::path& file) {
    const std::optional<std::string> sealed = FileBytes::read(file);
    if (!sealed) {
        return std::nullopt;
    }
    try {
        const std::optional<std::string> plain = ScanCacheKey::open(*sealed, ScanCacheKey::load());
        if (!plain) {
            return std::nullopt;
        }
        const JSONTree tree = JSONTree::parse(*plain);
        return JSONDecoder(tree).decode<Record>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

template <class Record>
void writeSealed(const std::filesystem::path& directory, const std::filesystem::path& file, const Record& record) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        throw TavrinError("The scan cache folder could not be made: " + error.message());
    }
    const std::string plain = JSONTree::data(JSONTree::writable(record.encode()), false);
    AtomicFile::writeOwnerOnly(file, ScanCacheKey::seal(plain, ScanCacheKey::load()));
}

bool matches(int version, double startMs, double endMs, ChunkRange range) {
    return version == ScanCache::version && startMs == range.startMs && endMs == range.endMs;
}

}  // namespace

std::filesystem::path ScanCache::textPath(int chunk) const {
    return directory_ / ("chunk-" + std::to_string(chunk) + "-text.json");
}

std::filesystem::path ScanCache::facesPath(int chunk) const {
    return directory_ / ("chunk-" + std::to_string(chunk) + "-faces.json");
}

std::optional<TextChunkData> ScanCache::text(int chunk, ChunkRange range) const {
    std::optional<TextChunk> record = readSealed<TextChunk>(textPath(chunk));
    if (!record || !matches(record->version, record->startMs, record->endMs, range)) {
        return std::nullopt;
    }
    return TextChunkData{std::move(record->reads), record->tracks.value_or(std::vector<LineTrack>{}),
                         std::move(record->tiles)};
}

std::optional<std::vector<FaceTrack>> ScanCache::faces(int chunk, ChunkRange range) const {
    std::optional<FaceChunk> record = readSealed<FaceChunk>(facesPath(chunk));
    if (!record || !matches(record->version, record->startMs, record->endMs, range)) {
        return std::nullopt;
    }
    return std::move(record->tracks);
}

void ScanCache::write(const TextChunkData& text, int chunk, ChunkRange range) const {
    writeSealed(directory_, textPath(chunk),
                TextChunk{version, range.startMs, range.endMs, text.reads, text.tracks, text.tiles});
}

void ScanCache::write(const std::vector<FaceTrack>& faces, int chunk, ChunkRange range) const {
    writeSealed(directory_, facesPath(chunk), FaceChunk{version, range.startMs, range.endMs, faces});
}

std::string ScanCache::sourceKeyText(std::string_view path, const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    std::int64_t size = -1;
    double modified = 0;
    if (!error && std::filesystem::is_regular_file(status)) {
        const std::uintmax_t bytes = std::filesystem::file_size(file, error);
        if (!error) {
            size = static_cast<std::int64_t>(bytes);
        }
        const auto time = std::filesystem::last_write_time(file, error);
        if (!error) {
            const auto since = std::chrono::file_clock::to_sys(time).time_since_epoch();
            modified = std::chrono::duration<double>(since).count();
        }
    }
    // The shortest plain decimal form that reads back to the same double, always with a fractional part.
    char digits[64];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, modified, std::chars_format::fixed);
    std::string time = ec == std::errc() ? std::string(digits, end) : std::string("0");
    if (time.find_first_of(".n") == std::string::npos) {
        time += ".0";
    }
    return std::string(path) + "|" + std::to_string(size) + "|" + time;
}

std::string ScanCache::sourceKey(std::string_view path, const std::filesystem::path& file) {
    return ProjectDocument::stableHash(sourceKeyText(path, file));
}

namespace ScanCacheKey {

std::filesystem::path path() {
    return UserFolders::data() / "scan-cache.key";
}

std::string load() {
    initialiseSodium();
    static std::mutex lock;
    const std::lock_guard guard(lock);
    const std::filesystem::path file = path();
    if (std::optional<std::string> key = FileBytes::read(file); key && key->size() == crypto_secretbox_KEYBYTES) {
        return *key;
    }
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) {
        throw TavrinError("The scan cache key's folder could not be made: " + error.message());
    }
    std::string key(crypto_secretbox_KEYBYTES, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
    AtomicFile::writeOwnerOnly(file, key);
    return key;
}

std::string seal(std::string_view plain, std::string_view key) {
    initialiseSodium();
    if (key.size() != crypto_secretbox_KEYBYTES) {
        throw TavrinError("The scan cache key has the wrong size");
    }
    std::string sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                          plain.size(), nonce, reinterpret_cast<const unsigned char*>(key.data()));
    return sealed;
}

std::optional<std::string> open(std::string_view sealed, std::string_view key) {
    initialiseSodium();
    if (key.size() != crypto_secretbox_KEYBYTES ||
        sealed.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        return std::nullopt;
    }
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.data());
    const std::size_t boxSize = sealed.size() - crypto_secretbox_NONCEBYTES;
    std::string plain(boxSize - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   boxSize, nonce, reinterpret_cast<const unsigned char*>(key.data())) != 0) {
        return std::nullopt;
    }
    return plain;
}

}  // namespace ScanCacheKey

}  // namespace tavrin

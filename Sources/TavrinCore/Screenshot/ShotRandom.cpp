#include "TavrinCore/Screenshot/ShotRandom.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace tavrin::ShotRandom {

namespace {

void fillRandom(unsigned char* bytes, std::size_t count) {
    std::size_t filled = 0;
    while (filled < count) {
        const ssize_t result = ::getrandom(bytes + filled, count - filled, 0);
        if (result < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        filled += static_cast<std::size_t>(result);
    }
}

}  // namespace

std::string alphanumeric(std::int64_t count) {
    if (count < 0) {
        throw std::invalid_argument("ShotRandom::alphanumeric needs a count of at least 0");
    }
    // 248 = 4 × 62: bytes at or above it would favour the first characters and are drawn again.
    constexpr unsigned limit = 4 * alphabet.size();
    std::string text;
    text.reserve(static_cast<std::size_t>(count));
    std::vector<unsigned char> bytes(static_cast<std::size_t>(count) + 8);
    while (text.size() < static_cast<std::size_t>(count)) {
        fillRandom(bytes.data(), bytes.size());
        for (const unsigned char byte : bytes) {
            if (byte < limit && text.size() < static_cast<std::size_t>(count)) {
                text.push_back(alphabet[byte % alphabet.size()]);
            }
        }
    }
    return text;
}

}  // namespace tavrin::ShotRandom

#include "TavrinCore/Foundation/ShortID.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <sys/random.h>

namespace tavrin::ShortID {

namespace {

std::uint64_t secureRandom64() {
    std::uint64_t value = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&value);
    std::size_t filled = 0;
    while (filled < sizeof value) {
        const ssize_t got = ::getrandom(bytes + filled, sizeof value - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::runtime_error("The system's secure random source failed");
        }
        filled += static_cast<std::size_t>(got);
    }
    return value;
}

// An unbiased index below `bound` by the multiply-high method with rejection.
std::size_t uniformIndex(std::uint64_t bound) {
    const std::uint64_t threshold = (0 - bound) % bound;  // 2^64 mod bound
    while (true) {
        const unsigned __int128 product = static_cast<unsigned __int128>(secureRandom64()) * bound;
        const auto low = static_cast<std::uint64_t>(product);
        if (low >= threshold) {
            return static_cast<std::size_t>(product >> 64);
        }
    }
}

}  // namespace

std::string make() {
    std::string id;
    id.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        id.push_back(alphabet[uniformIndex(alphabet.size())]);
    }
    return id;
}

}  // namespace tavrin::ShortID

#include "TavrinCore/Export/H264Bits.h"

#include <bit>

#include "TavrinCore/Export/H264StreamError.h"

namespace tavrin::H264Bits {

namespace {

H264StreamError truncated() { return H264StreamError::unsupportedShape("truncated NAL unit"); }

}  // namespace

Bytes unescape(std::span<const std::uint8_t> nal) {
    Bytes out;
    out.reserve(nal.size());
    int zeros = 0;
    for (std::size_t i = 0; i < nal.size(); ++i) {
        std::uint8_t byte = nal[i];
        if (zeros >= 2 && byte == 0x03) {
            if (++i == nal.size()) {
                break;
            }
            byte = nal[i];
            zeros = 0;
        }
        out.push_back(byte);
        zeros = byte == 0 ? zeros + 1 : 0;
    }
    return out;
}

Bytes escape(std::span<const std::uint8_t> rbsp) {
    Bytes out;
    out.reserve(rbsp.size() + rbsp.size() / 64 + 4);
    int zeros = 0;
    for (const std::uint8_t byte : rbsp) {
        if (zeros >= 2 && byte <= 0x03) {
            out.push_back(0x03);
            zeros = 0;
        }
        out.push_back(byte);
        zeros = byte == 0 ? zeros + 1 : 0;
    }
    if (!rbsp.empty() && rbsp.back() == 0) {
        out.push_back(0x03);
    }
    return out;
}

std::int64_t payloadBits(std::span<const std::uint8_t> rbsp) {
    for (std::size_t i = rbsp.size(); i-- > 0;) {
        if (rbsp[i] != 0) {
            return 8 * static_cast<std::int64_t>(i) + 7 - std::countr_zero(rbsp[i]);
        }
    }
    throw H264StreamError::unsupportedShape("no stop bit");
}

std::uint32_t Reader::u(std::int64_t n) {
    if (n < 0 || n > 32 || position_ + n > bitCount()) {
        throw truncated();
    }
    std::uint32_t value = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        value = (value << 1) | static_cast<std::uint32_t>(bit(position_ + i));
    }
    position_ += n;
    return value;
}

std::uint32_t Reader::ue() {
    int zeros = 0;
    for (;;) {
        if (position_ >= bitCount()) {
            throw truncated();
        }
        if (bit(position_++) == 1) {
            break;
        }
        if (++zeros == 32) {
            throw H264StreamError::unsupportedShape("bad Exp-Golomb code");
        }
    }
    if (zeros == 0) {
        return 0;
    }
    return ((std::uint32_t{1} << zeros) - 1) + u(zeros);
}

void Writer::bit(int value) {
    if ((position_ & 7) == 0) {
        bytes_.push_back(0);
    }
    if (value != 0) {
        bytes_.back() |= static_cast<std::uint8_t>(0x80 >> (position_ & 7));
    }
    ++position_;
}

void Writer::u(std::int64_t n, std::uint32_t value) {
    for (std::int64_t i = n - 1; i >= 0; --i) {
        bit(i < 32 ? static_cast<int>((value >> i) & 1) : 0);
    }
}

void Writer::ue(std::uint32_t value) {
    const std::uint64_t m = std::uint64_t{value} + 1;
    const int b = std::bit_width(m) - 1;
    for (int i = 0; i < b; ++i) {
        bit(0);
    }
    for (int i = b; i >= 0; --i) {
        bit(static_cast<int>((m >> i) & 1));
    }
}

void Writer::copy(Reader& reader, std::int64_t n) {
    if (n < 0) {
        throw H264StreamError::unsupportedShape("bad bit range");
    }
    while (n > 0) {
        const std::int64_t chunk = n < 32 ? n : 32;
        u(chunk, reader.u(chunk));
        n -= chunk;
    }
}

}  // namespace tavrin::H264Bits

#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tavrin {

// Bit-exact tools for H.264 NAL units (ITU-T H.264): emulation prevention, and fields read and written bit by bit
// from the most significant bit of the first byte. Every failure is an H264StreamError (unsupportedShape).
namespace H264Bits {

using Bytes = std::vector<std::uint8_t>;

// The RBSP bytes of a NAL unit: its bytes without emulation-prevention bytes (the header byte stays as byte 0).
Bytes unescape(std::span<const std::uint8_t> nal);
// NAL unit bytes with emulation prevention for RBSP bytes.
Bytes escape(std::span<const std::uint8_t> rbsp);
// The bit position of the rbsp_stop_one_bit; throws "no stop bit" when every byte is zero.
std::int64_t payloadBits(std::span<const std::uint8_t> rbsp);

// Reads RBSP bytes that the caller keeps alive.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> rbsp, std::int64_t position = 0) : bytes_(rbsp), position_(position) {}

    // n bits (at most 32), most significant first; "truncated NAL unit" past the end, without moving.
    std::uint32_t u(std::int64_t n);
    // One ue(v) Exp-Golomb code: "bad Exp-Golomb code" for 32 leading zeros, "truncated NAL unit" at the end.
    std::uint32_t ue();

    std::int64_t position() const { return position_; }
    void setPosition(std::int64_t position) { position_ = position; }
    std::int64_t bitCount() const { return static_cast<std::int64_t>(bytes_.size()) * 8; }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

private:
    int bit(std::int64_t position) const { return (bytes_[static_cast<std::size_t>(position >> 3)] >> (7 - (position & 7))) & 1; }

    std::span<const std::uint8_t> bytes_;
    std::int64_t position_ = 0;
};

// Writes bits into a growing byte array; bytes past the last written bit are always zero.
class Writer {
public:
    // The low n bits of the value, most significant first; bits above 31 are written as 0.
    void u(std::int64_t n, std::uint32_t value);
    void ue(std::uint32_t value);
    // n bits from the reader's position to the writer's, advancing both; "bad bit range" for a negative n.
    void copy(Reader& reader, std::int64_t n);
    void bit(int value);

    std::int64_t position() const { return position_; }
    const Bytes& bytes() const { return bytes_; }
    Bytes take() { return std::move(bytes_); }
    void reserve(std::size_t bytes) { bytes_.reserve(bytes); }

private:
    Bytes bytes_;
    std::int64_t position_ = 0;
};

}  // namespace H264Bits

}  // namespace tavrin

#include "Support/GIFBuilder.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace tavrin::testing {

namespace {

void put16(std::string& out, int value) {
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}

// Writes LZW codes of 9 bits, least significant bit first, in sub-blocks of at most 255 bytes.
class CodeWriter {
public:
    void code(int value) {
        bits_ |= static_cast<std::uint32_t>(value) << count_;
        count_ += 9;
        while (count_ >= 8) {
            bytes_ += static_cast<char>(bits_ & 0xff);
            bits_ >>= 8;
            count_ -= 8;
        }
    }
    std::string finish() {
        if (count_ > 0) {
            bytes_ += static_cast<char>(bits_ & 0xff);
        }
        std::string blocks;
        for (std::size_t offset = 0; offset < bytes_.size(); offset += 255) {
            const std::size_t length = std::min<std::size_t>(255, bytes_.size() - offset);
            blocks += static_cast<char>(length);
            blocks += bytes_.substr(offset, length);
        }
        blocks += '\0';
        return blocks;
    }

private:
    std::string bytes_;
    std::uint32_t bits_ = 0;
    int count_ = 0;
};

}  // namespace

std::string gifBytes(int width, int height, const std::vector<GIFFrame>& frames, std::optional<int> transparentIndex,
                     std::optional<std::pair<int, int>> declaredSize) {
    std::string out = "GIF89a";
    const auto screen = declaredSize.value_or(std::pair(width, height));
    put16(out, screen.first);
    put16(out, screen.second);
    out += static_cast<char>(0xF7);  // a global table of 256 colours
    out += '\0';
    out += '\0';
    for (int i = 0; i < 256; ++i) {
        const int colours[4][3] = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {255, 0, 255}};
        const int* rgb = i < 4 ? colours[i] : colours[0];
        out += static_cast<char>(rgb[0]);
        out += static_cast<char>(rgb[1]);
        out += static_cast<char>(rgb[2]);
    }
    for (const GIFFrame& frame : frames) {
        if (frame.pixels.size() != static_cast<std::size_t>(width) * height) {
            throw std::invalid_argument("a GIF frame needs one index per pixel");
        }
        out += "\x21\xF9\x04";
        out += static_cast<char>((1 << 2) | (transparentIndex ? 1 : 0));  // keep the picture, maybe transparent
        put16(out, frame.delayCentiseconds);
        out += static_cast<char>(transparentIndex.value_or(0));
        out += '\0';
        out += '\x2C';
        put16(out, 0);
        put16(out, 0);
        put16(out, width);
        put16(out, height);
        out += '\0';
        out += '\x08';  // the minimum code size
        CodeWriter writer;
        constexpr int clear = 256;
        constexpr int end = 257;
        // A clear code before every run keeps the codes at 9 bits, so no compression is needed.
        for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
            if (i % 200 == 0) {
                writer.code(clear);
            }
            writer.code(frame.pixels[i]);
        }
        writer.code(end);
        out += writer.finish();
    }
    out += '\x3B';
    return out;
}

void writeGIF(const std::filesystem::path& file, int width, int height, const std::vector<GIFFrame>& frames,
              std::optional<int> transparentIndex) {
    const std::string bytes = gifBytes(width, height, frames, transparentIndex);
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!stream) {
        throw std::runtime_error("could not write " + file.string());
    }
}

GIFFrame indexFrame(int width, int height, int index, int delayCentiseconds) {
    GIFFrame frame;
    frame.delayCentiseconds = delayCentiseconds;
    frame.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const int row = std::min(2, y * 3 / height);
        for (int x = 0; x < width; ++x) {
            const int column = std::min(3, x * 4 / width);
            const int bit = row * 4 + column;
            frame.pixels[static_cast<std::size_t>(y) * width + x] = ((index >> (11 - bit)) & 1) != 0 ? 1 : 0;
        }
    }
    return frame;
}

}  // namespace tavrin::testing

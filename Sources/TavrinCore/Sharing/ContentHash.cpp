#include "TavrinCore/Sharing/ContentHash.h"

#include <openssl/evp.h>

#include <QColorSpace>
#include <QPainter>

#include <array>
#include <cstdint>
#include <memory>

#include "TavrinCore/Foundation/JSONCoding.h"
#include "TavrinCore/Foundation/NumberText.h"

namespace tavrin::ContentHash {

namespace {

class Digest {
public:
    Digest() : context_(EVP_MD_CTX_new(), EVP_MD_CTX_free) { EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr); }
    void add(std::string_view bytes) { EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()); }
    void add(std::int64_t value) {
        std::array<char, 8> bytes{};
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xff);
        }
        add(std::string_view(bytes.data(), bytes.size()));
    }
    std::string hex() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(context_.get(), digest, &length);
        static constexpr char digits[] = "0123456789abcdef";
        std::string text;
        for (unsigned int i = 0; i < length; ++i) {
            text += digits[digest[i] >> 4];
            text += digits[digest[i] & 0xf];
        }
        return text;
    }

private:
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context_;
};

}  // namespace

std::string ofVideoLink(const JSONTree& projectJSON, const std::string& projectPath,
                        const std::optional<ClosedRange>& rangeMs, const std::string& title,
                        const std::optional<std::string>& detection) {
    JSONTree project = projectJSON;
    project.erase("updatedAt");
    requireFiniteNumbers(project);
    const std::string json = JSONTree::data(project, false, true);

    Digest digest;
    digest.add(std::string_view("tavrin-video-link-v2"));
    digest.add(std::string_view(json));
    const auto part = [&](std::string_view text) {
        digest.add(std::string_view("\0", 1));
        digest.add(text);
    };
    part(projectPath);
    part(rangeMs ? NumberText::description(rangeMs->lowerBound) + "-" + NumberText::description(rangeMs->upperBound)
                 : std::string("all"));
    part(title);
    if (detection) {
        part("detection:" + *detection);
    }
    return digest.hex();
}

std::string canonicalPixels(const QImage& image) {
    const int width = image.width();
    const int height = image.height();
    std::string bytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, '\0');
    if (bytes.empty()) {
        return bytes;
    }
    QImage source = image;
    if (source.colorSpace().isValid() && source.colorSpace() != QColorSpace(QColorSpace::SRgb)) {
        source.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    }
    // Pixel for pixel, whatever density the picture was taken at.
    source.setDevicePixelRatio(1);
    QImage canvas(reinterpret_cast<uchar*>(bytes.data()), width, height, width * 4,
                  QImage::Format_RGBA8888_Premultiplied);
    {
        QPainter painter(&canvas);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), source);
    }
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        if (bytes[i + 3] == '\0') {
            bytes[i] = bytes[i + 1] = bytes[i + 2] = '\0';
        }
    }
    return bytes;
}

std::string of(const QImage& pixels) {
    Digest digest;
    digest.add(std::string_view("tavrin-share-v2"));
    digest.add(static_cast<std::int64_t>(pixels.width()));
    digest.add(static_cast<std::int64_t>(pixels.height()));
    digest.add(std::string_view(canonicalPixels(pixels)));
    return digest.hex();
}

std::string of(std::string_view bytes) {
    Digest digest;
    digest.add(bytes);
    return digest.hex();
}

}  // namespace tavrin::ContentHash

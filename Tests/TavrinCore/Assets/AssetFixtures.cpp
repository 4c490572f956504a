#include "AssetFixtures.h"

#include <libheif/heif.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

// The HEVC encoder that writes HEIF fixtures keeps a few buffers until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx265.so\n"; }

namespace tavrin::testing {

namespace {

// Fonts, icons and image plug-ins want an application object.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (QCoreApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "TavrinCoreMediaTests";
            static char* argv[] = {name, nullptr};
            application_ = std::make_unique<QGuiApplication>(argc, argv);
        }
    }
    void TearDown() override { application_.reset(); }

private:
    std::unique_ptr<QGuiApplication> application_;
};

[[maybe_unused]] const auto* environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

void check(heif_error error) {
    if (error.code != heif_error_Ok) {
        throw std::runtime_error(std::string("libheif: ") + error.message);
    }
}

void bigEndian(std::string& out, unsigned long long value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

}  // namespace

QImage devicePicture(QSize size, QRect body, QRect opening, double bodyRadius) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (bodyRadius > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(body), bodyRadius, bodyRadius);
        painter.fillPath(path, QColor(60, 60, 60));
    } else {
        painter.fillRect(body, QColor(60, 60, 60));
    }
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(opening, Qt::transparent);
    return image;
}

QImage flatImage(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

void writeImage(const std::filesystem::path& file, const QImage& image) {
    std::filesystem::create_directories(file.parent_path());
    QImageWriter writer(QString::fromStdString(file.string()));
    if (!writer.write(image)) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

void writeFlatImage(const std::filesystem::path& file, int width, int height, QColor colour) {
    writeImage(file, flatImage(width, height, colour));
}

void writeHEIF(const std::filesystem::path& file, const std::vector<QImage>& images, int primary,
               const std::optional<std::string>& xmp) {
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), heif_context_free);
    heif_encoder* rawEncoder = nullptr;
    check(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder));
    std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)> encoder(rawEncoder, heif_encoder_release);
    heif_encoder_set_lossy_quality(encoder.get(), 80);
    for (std::size_t i = 0; i < images.size(); ++i) {
        const QImage rgba = images[i].convertToFormat(QImage::Format_RGBA8888);
        heif_image* rawImage = nullptr;
        check(heif_image_create(rgba.width(), rgba.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                                &rawImage));
        std::unique_ptr<heif_image, decltype(&heif_image_release)> image(rawImage, heif_image_release);
        check(heif_image_add_plane(image.get(), heif_channel_interleaved, rgba.width(), rgba.height(), 8));
        int stride = 0;
        uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
        for (int y = 0; y < rgba.height(); ++y) {
            std::memcpy(plane + y * stride, rgba.constScanLine(y), static_cast<std::size_t>(rgba.width()) * 4);
        }
        heif_image_handle* rawHandle = nullptr;
        check(heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr, &rawHandle));
        std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> handle(rawHandle,
                                                                                       heif_image_handle_release);
        if (static_cast<int>(i) == primary) {
            check(heif_context_set_primary_image(context.get(), handle.get()));
            if (xmp) {
                check(heif_context_add_XMP_metadata(context.get(), handle.get(), xmp->data(),
                                                    static_cast<int>(xmp->size())));
            }
        }
    }
    std::filesystem::create_directories(file.parent_path());
    check(heif_context_write_to_file(context.get(), file.c_str()));
}

std::string xmpWithTag(const std::string& tag, const std::string& propertyList) {
    const QByteArray base64 = QByteArray::fromStdString(propertyList).toBase64();
    return "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
           "<rdf:Description rdf:about=\"\" xmlns:apple_desktop=\"http://ns.apple.com/namespace/1.0/\" "
           "apple_desktop:" +
           tag + "=\"" + base64.toStdString() +
           "\"/></rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>";
}

std::string binaryPlist(const std::vector<std::pair<std::string, long long>>& entries, bool nestedUnderAp) {
    // Objects: [outer dict?] dict, keys..., values...; one-byte references and offsets suffice for small lists.
    std::vector<std::string> objects;
    const std::size_t n = entries.size();
    const std::size_t base = nestedUnderAp ? 2 : 0;  // outer dict and its "ap" key come first when nested
    if (nestedUnderAp) {
        std::string outer;
        outer.push_back(static_cast<char>(0xD1));
        outer.push_back(1);                                   // key "ap"
        outer.push_back(static_cast<char>(base));             // value: the inner dictionary
        objects.push_back(outer);
        objects.push_back(std::string("\x52") + "ap");
    }
    std::string dict;
    dict.push_back(static_cast<char>(0xD0 | n));
    for (std::size_t i = 0; i < n; ++i) {
        dict.push_back(static_cast<char>(base + 1 + i));
    }
    for (std::size_t i = 0; i < n; ++i) {
        dict.push_back(static_cast<char>(base + 1 + n + i));
    }
    objects.push_back(dict);
    for (const auto& [key, value] : entries) {
        objects.push_back(std::string(1, static_cast<char>(0x50 | key.size())) + key);
    }
    for (const auto& [key, value] : entries) {
        std::string integer(1, static_cast<char>(0x13));
        bigEndian(integer, static_cast<unsigned long long>(value), 8);
        objects.push_back(integer);
    }
    std::string out = "bplist00";
    std::vector<std::size_t> offsets;
    for (const auto& object : objects) {
        offsets.push_back(out.size());
        out += object;
    }
    const std::size_t table = out.size();
    for (const auto offset : offsets) {
        out.push_back(static_cast<char>(offset));
    }
    out.append(6, '\0');
    out.push_back(1);  // offset size
    out.push_back(1);  // reference size
    bigEndian(out, objects.size(), 8);
    bigEndian(out, 0, 8);
    bigEndian(out, table, 8);
    return out;
}

}  // namespace tavrin::testing

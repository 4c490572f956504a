#include "TavrinCore/Assets/ImageSource.h"

#include <libheif/heif.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <vector>

#include "TavrinCore/Platform/FileBytes.h"

namespace tavrin {

namespace {

struct HeifContextDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HeifHandleDeleter {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct HeifImageDeleter {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
using HeifHandle = std::unique_ptr<heif_image_handle, HeifHandleDeleter>;

QSize fitted(QSize size, std::optional<int> maxPixelSize) {
    if (!maxPixelSize || *maxPixelSize <= 0) {
        return size;
    }
    const int longest = std::max(size.width(), size.height());
    if (longest <= *maxPixelSize) {
        return size;
    }
    const double scale = static_cast<double>(*maxPixelSize) / longest;
    return QSize(std::max(1, static_cast<int>(std::lround(size.width() * scale))),
                 std::max(1, static_cast<int>(std::lround(size.height() * scale))));
}

}  // namespace

struct ImageSource::Storage {
    std::string bytes;
    QByteArray view;  // over bytes, for Qt's readers
    std::unique_ptr<heif_context, HeifContextDeleter> heif;
    std::vector<heif_item_id> ids;
    std::vector<QSize> sizes;
    heif_item_id primaryID = 0;

    HeifHandle handle(int index) const {
        heif_image_handle* raw = nullptr;
        if (index < 0 || index >= static_cast<int>(ids.size()) ||
            heif_context_get_image_handle(heif.get(), ids[static_cast<std::size_t>(index)], &raw).code !=
                heif_error_Ok) {
            return nullptr;
        }
        return HeifHandle(raw);
    }
};

ImageSource::ImageSource(std::shared_ptr<const Storage> storage) : storage_(std::move(storage)) {}

bool ImageSource::isHEIF(std::string_view bytes) {
    if (bytes.size() < 12) {
        return false;
    }
    const auto type = heif_check_filetype(reinterpret_cast<const uint8_t*>(bytes.data()),
                                          static_cast<int>(std::min<std::size_t>(bytes.size(), 64)));
    return type == heif_filetype_yes_supported || type == heif_filetype_maybe;
}

std::optional<ImageSource> ImageSource::open(const std::filesystem::path& path) {
    auto bytes = FileBytes::read(path);
    if (!bytes) {
        return std::nullopt;
    }
    return fromData(std::move(*bytes));
}

std::optional<ImageSource> ImageSource::fromData(std::string bytes) {
    auto storage = std::make_shared<Storage>();
    storage->bytes = std::move(bytes);
    storage->view = QByteArray::fromRawData(storage->bytes.data(), static_cast<qsizetype>(storage->bytes.size()));
    int count = 0;
    int primary = 0;
    if (isHEIF(storage->bytes)) {
        storage->heif.reset(heif_context_alloc());
        if (!storage->heif ||
            heif_context_read_from_memory_without_copy(storage->heif.get(), storage->bytes.data(),
                                                       storage->bytes.size(), nullptr)
                    .code != heif_error_Ok) {
            return std::nullopt;
        }
        count = heif_context_get_number_of_top_level_images(storage->heif.get());
        if (count <= 0) {
            return std::nullopt;
        }
        storage->ids.resize(static_cast<std::size_t>(count));
        heif_context_get_list_of_top_level_image_IDs(storage->heif.get(), storage->ids.data(), count);
        if (heif_context_get_primary_image_ID(storage->heif.get(), &storage->primaryID).code == heif_error_Ok) {
            for (int i = 0; i < count; ++i) {
                if (storage->ids[static_cast<std::size_t>(i)] == storage->primaryID) {
                    primary = i;
                }
            }
        }
        for (int i = 0; i < count; ++i) {
            auto handle = storage->handle(i);
            storage->sizes.push_back(handle ? QSize(heif_image_handle_get_width(handle.get()),
                                                    heif_image_handle_get_height(handle.get()))
                                            : QSize());
        }
    } else {
        QBuffer buffer(&storage->view);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        if (!reader.canRead()) {
            return std::nullopt;
        }
        count = std::max(1, reader.imageCount());
        for (int i = 0; i < count; ++i) {
            if (i > 0 && !reader.jumpToImage(i)) {
                storage->sizes.push_back(QSize());
                continue;
            }
            storage->sizes.push_back(reader.size());
        }
    }
    ImageSource source(std::move(storage));
    source.count_ = count;
    source.primary_ = primary;
    return source;
}

QSize ImageSource::pixelSize(int index) const {
    if (index < 0 || index >= static_cast<int>(storage_->sizes.size())) {
        return QSize();
    }
    return storage_->sizes[static_cast<std::size_t>(index)];
}

std::optional<std::string> ImageSource::primaryXMP() const {
    if (!storage_->heif) {
        return std::nullopt;
    }
    auto handle = storage_->handle(primary_);
    if (!handle) {
        return std::nullopt;
    }
    const int blocks = heif_image_handle_get_number_of_metadata_blocks(handle.get(), "mime");
    if (blocks <= 0) {
        return std::nullopt;
    }
    std::vector<heif_item_id> ids(static_cast<std::size_t>(blocks));
    heif_image_handle_get_list_of_metadata_block_IDs(handle.get(), "mime", ids.data(), blocks);
    for (const heif_item_id id : ids) {
        const char* contentType = heif_image_handle_get_metadata_content_type(handle.get(), id);
        if (contentType == nullptr || std::string_view(contentType) != "application/rdf+xml") {
            continue;
        }
        std::string packet(heif_image_handle_get_metadata_size(handle.get(), id), '\0');
        if (heif_image_handle_get_metadata(handle.get(), id, packet.data()).code == heif_error_Ok) {
            return packet;
        }
    }
    return std::nullopt;
}

std::optional<QImage> ImageSource::decode(std::optional<int> index, std::optional<int> maxPixelSize) const {
    const int chosen = index.value_or(primary_);
    if (chosen < 0 || chosen >= count_) {
        return std::nullopt;
    }
    QImage image;
    if (storage_->heif) {
        auto handle = storage_->handle(chosen);
        if (!handle) {
            return std::nullopt;
        }
        heif_image* raw = nullptr;
        if (heif_decode_image(handle.get(), &raw, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code !=
            heif_error_Ok) {
            return std::nullopt;
        }
        std::unique_ptr<heif_image, HeifImageDeleter> decoded(raw);
        int stride = 0;
        const uint8_t* plane = heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
        const int width = heif_image_get_width(decoded.get(), heif_channel_interleaved);
        const int height = heif_image_get_height(decoded.get(), heif_channel_interleaved);
        if (plane == nullptr || width <= 0 || height <= 0) {
            return std::nullopt;
        }
        image = QImage(plane, width, height, stride, QImage::Format_RGBA8888).copy();
        const QSize target = fitted(image.size(), maxPixelSize);
        if (target != image.size()) {
            image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    } else {
        QByteArray view = storage_->view;
        QBuffer buffer(&view);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        if (chosen > 0 && !reader.jumpToImage(chosen)) {
            return std::nullopt;
        }
        const QSize stored = reader.size();
        if (stored.isValid()) {
            const QSize target = fitted(stored, maxPixelSize);
            if (target != stored) {
                reader.setScaledSize(target);
            }
        }
        if (!reader.read(&image) || image.isNull()) {
            return std::nullopt;
        }
        if (!stored.isValid()) {
            const QSize target = fitted(image.size(), maxPixelSize);
            if (target != image.size()) {
                image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            }
        }
    }
    return image.convertToFormat(kAssetImageFormat);
}

}  // namespace tavrin

#include "Support/GoldenFile.h"

#include <QBuffer>
#include <cstdlib>
#include <gtest/gtest.h>

#include "TavrinCore/Platform/AtomicFile.h"

namespace tavrin::testing::GoldenFile {

bool updating() {
    const char* value = std::getenv("TAVRIN_UPDATE_GOLDENS");
    return value != nullptr && std::string_view(value) == "1";
}

void write(const std::filesystem::path& path, std::string_view bytes) {
    AtomicFile::write(path, bytes);
    ADD_FAILURE() << "wrote the golden " << path.string()
                  << "; look at it, then run the tests again without TAVRIN_UPDATE_GOLDENS";
}

void write(const std::filesystem::path& path, const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) {
        ADD_FAILURE() << "couldn't encode the golden " << path.string();
        return;
    }
    write(path, std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

}  // namespace tavrin::testing::GoldenFile

#include "Support/GoldenFile.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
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

void expectLooselyMatches(const QImage& picture, const std::filesystem::path& path) {
    const QImage drawn = picture.convertToFormat(QImage::Format_ARGB32);
    if (updating()) {
        write(path, drawn);
        return;
    }
    const QImage golden =
        QImageReader(QString::fromStdString(path.string())).read().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(golden.isNull()) << path << " is missing; make it with TAVRIN_UPDATE_GOLDENS=1 and look at it";
    ASSERT_EQ(drawn.size(), golden.size()) << path;
    long differing = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(golden.constScanLine(y));
        for (int x = 0; x < drawn.width(); ++x) {
            const int d = std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                    std::abs(qBlue(a[x]) - qBlue(b[x])), std::abs(qAlpha(a[x]) - qAlpha(b[x]))});
            differing += d > 48 ? 1 : 0;
        }
    }
    EXPECT_LE(double(differing) / (drawn.width() * drawn.height()), 0.005)
        << path << ": " << differing << " pixels differ";
}

}  // namespace tavrin::testing::GoldenFile

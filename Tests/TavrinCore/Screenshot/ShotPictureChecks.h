#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>

#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include "Support/GoldenFile.h"

// Comparisons of drawn pictures for the screenshot tests.
namespace tavrin {

// The pixel at document point (x, y) of a y-up picture drawn at scale 1.
inline QColor at(const QImage& image, int x, int y) {
    return image.pixelColor(x, image.height() - 1 - y);
}

// The largest difference of any channel of any pixel (256 when the sizes differ).
inline int largestDifference(const QImage& actual, const QImage& expected) {
    const QImage a = actual.convertToFormat(QImage::Format_RGBA8888);
    const QImage b = expected.convertToFormat(QImage::Format_RGBA8888);
    if (a.size() != b.size()) {
        return 256;
    }
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width() * 4; ++x) {
            largest = std::max(largest, std::abs(a.constScanLine(y)[x] - b.constScanLine(y)[x]));
        }
    }
    return largest;
}

// The picture against Golden/<name>.png within 2 of 255 a channel.
inline void expectGolden(const char* name, const QImage& drawn) {
    const std::string path = std::string(TAVRIN_SOURCE_DIR) + "/Tests/TavrinCore/Screenshot/Golden/" + name + ".png";
    if (testing::GoldenFile::updating()) {
        testing::GoldenFile::write(path, drawn);
        return;
    }
    const QImage golden = QImageReader(QString::fromStdString(path)).read();
    ASSERT_FALSE(golden.isNull()) << path << " is missing; make it with TAVRIN_UPDATE_GOLDENS=1 and look at it";
    EXPECT_LE(largestDifference(drawn, golden), 2) << name;
}

}  // namespace tavrin

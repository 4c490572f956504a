#include "TavrinCore/Scanning/PictureTiles.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>

namespace tavrin {

namespace PictureTiles {

int levels(const std::uint8_t* base, std::size_t rowBytes, int width, int height, const Rect& rect) {
    const int x0 = std::max(0, static_cast<int>(std::trunc(rect.minX())));
    const int y0 = std::max(0, static_cast<int>(std::trunc(rect.minY())));
    const int x1 = std::min(width, static_cast<int>(std::trunc(rect.maxX())));
    const int y1 = std::min(height, static_cast<int>(std::trunc(rect.maxY())));
    if (x0 >= x1 || y0 >= y1 || base == nullptr) {
        return 0;
    }
    const int px0 = std::max(0, x0 - 1);
    const int py0 = std::max(0, y0 - 1);
    const int px1 = std::min(width, x1 + 1);
    const int py1 = std::min(height, y1 + 1);
    const int pw = px1 - px0;
    const int ph = py1 - py0;
    std::vector<std::uint8_t> bright(static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph));
    for (int y = py0; y < py1; ++y) {
        const std::uint8_t* row = base + static_cast<std::size_t>(y) * rowBytes;
        for (int x = px0; x < px1; ++x) {
            const std::uint8_t* p = row + 4 * static_cast<std::size_t>(x);
            bright[static_cast<std::size_t>(y - py0) * static_cast<std::size_t>(pw) + static_cast<std::size_t>(x - px0)] =
                static_cast<std::uint8_t>((77 * p[2] + 150 * p[1] + 29 * p[0]) >> 8);
        }
    }
    auto at = [&](int x, int y) {
        return bright[static_cast<std::size_t>(y - py0) * static_cast<std::size_t>(pw) + static_cast<std::size_t>(x - px0)];
    };
    std::array<int, 256> histogram{};
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            ++histogram[at(x, y)];
        }
    }
    const int background = static_cast<int>(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
    std::bitset<64> marked;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const int value = at(x, y);
            if (std::abs(value - background) <= 8) {
                continue;
            }
            int lowest = 255;
            int highest = 0;
            for (int ny = std::max(py0, y - 1); ny <= std::min(py1 - 1, y + 1); ++ny) {
                for (int nx = std::max(px0, x - 1); nx <= std::min(px1 - 1, x + 1); ++nx) {
                    lowest = std::min<int>(lowest, at(nx, ny));
                    highest = std::max<int>(highest, at(nx, ny));
                }
            }
            if (highest - lowest <= 24) {
                marked.set(static_cast<std::size_t>(value / 4));
            }
        }
    }
    return static_cast<int>(marked.count());
}

}  // namespace PictureTiles

void PictureMap::update(const QImage& small, const TileGrid& grid, const std::vector<TileSignature>& signatures) {
    const int n = grid.count();
    if (grid_ && *grid_ == grid && picture_.size() == static_cast<std::size_t>(n)) {
        if (n > 0 && signatures.size() == static_cast<std::size_t>(n)) {
            for (std::size_t i = 0; i < picture_.size(); ++i) {
                if (picture_[i] >= 0 && measuredAt_[i].largestDifference(signatures[i]) > 6) {
                    picture_[i] = -1;
                }
            }
        }
    } else {
        grid_ = grid;
        picture_.assign(static_cast<std::size_t>(n), -1);
        measuredAt_.assign(static_cast<std::size_t>(n), TileSignature{});
    }
    small_ = small;
    signatures_ = signatures;
}

void PictureMap::judge(int tile) {
    const Rect rect = grid_->rect(tile);
    bool isPicture = true;
    if (isBGRAPicture(small_) && !small_.isNull()) {
        isPicture = PictureTiles::levels(small_.constBits(), static_cast<std::size_t>(small_.bytesPerLine()),
                                         small_.width(), small_.height(), rect) > 4;
    }
    picture_[static_cast<std::size_t>(tile)] = isPicture ? 1 : 0;
    if (static_cast<std::size_t>(tile) < signatures_.size()) {
        measuredAt_[static_cast<std::size_t>(tile)] = signatures_[static_cast<std::size_t>(tile)];
    }
}

bool PictureMap::holds(int tile) {
    if (!grid_ || small_.isNull() || tile < 0 || static_cast<std::size_t>(tile) >= picture_.size()) {
        return true;
    }
    if (picture_[static_cast<std::size_t>(tile)] < 0) {
        judge(tile);
    }
    return picture_[static_cast<std::size_t>(tile)] == 1;
}

bool PictureMap::anyHolds(const Rect& r) {
    if (!grid_ || grid_->count() < 1) {
        return true;
    }
    const double W = grid_->width;
    const double H = grid_->height;
    const int T = grid_->tile;
    const int firstColumn = std::max(0, static_cast<int>(std::trunc(r.minX() * W)) / T);
    const int lastColumn = std::min(grid_->columns - 1, static_cast<int>(std::trunc(std::ceil(r.maxX() * W - 1))) / T);
    const int firstRow = std::max(0, static_cast<int>(std::trunc((1 - r.maxY()) * H)) / T);
    const int lastRow = std::min(grid_->rows - 1, static_cast<int>(std::trunc(std::ceil((1 - r.minY()) * H - 1))) / T);
    if (lastColumn < firstColumn || lastRow < firstRow) {
        return false;
    }
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const int index = row * grid_->columns + column;
            if (small_.isNull() || static_cast<std::size_t>(index) >= picture_.size()) {
                return true;
            }
            if (picture_[static_cast<std::size_t>(index)] < 0) {
                judge(index);
            }
            if (picture_[static_cast<std::size_t>(index)] == 1) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace tavrin

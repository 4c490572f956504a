#include "TavrinCore/Screenshot/Scrolling/FixedElementMask.h"

#include <algorithm>

namespace tavrin {

namespace {

constexpr int maskTolerance = 8;

}  // namespace

FixedElementMask::FixedElementMask(int width, int height, ScrollAxis axis)
    : axis(axis), width(std::max(0, width)), height(std::max(0, height)),
      columns((std::max(0, width) + cell - 1) / cell), rows((std::max(0, height) + cell - 1) / cell),
      foreign(std::size_t(columns) * std::size_t(rows), 0), tested(std::size_t(columns) * std::size_t(rows), 0) {}

int FixedElementMask::edgeLine(int column, int row) const {
    const int line = axis == ScrollAxis::vertical ? columns - 1 - column : rows - 1 - row;
    return line >= 0 && line <= 2 ? line : -1;
}

void FixedElementMask::observe(const ScrollPixels& previous, const ScrollPixels& next, int offset) {
    if (offset <= 0 || previous.width != width || previous.height != height || next.width != width ||
        next.height != height) {
        return;
    }
    const bool vertical = axis == ScrollAxis::vertical;
    const auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height; };
    std::array<int, 3> lineFixed{};
    std::array<int, 3> lineJudged{};
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            int taken = 0;
            int informative = 0;
            int unscrolled = 0;
            int unchanged = 0;
            for (int dy = 1; dy < cell; dy += 3) {
                const int y = row * cell + dy;
                if (y >= height) {
                    break;
                }
                for (int dx = 1; dx < cell; dx += 3) {
                    const int x = column * cell + dx;
                    if (x >= width) {
                        break;
                    }
                    const int fx = vertical ? x : x + offset;
                    const int fy = vertical ? y + offset : y;
                    const int bx = vertical ? x : x - offset;
                    const int by = vertical ? y - offset : y;
                    const bool forward = inside(fx, fy);
                    const bool backward = inside(bx, by);
                    if (!forward && !backward) {
                        continue;
                    }
                    ++taken;
                    const std::uint8_t* before = previous.at(x, y);
                    const std::uint8_t* after = next.at(x, y);
                    if ((forward && ScrollPixels::differ(before, previous.at(fx, fy), maskTolerance)) ||
                        (backward && ScrollPixels::differ(after, next.at(bx, by), maskTolerance))) {
                        ++informative;
                    }
                    const bool forwardFails = !forward || ScrollPixels::differ(previous.at(fx, fy), after, maskTolerance);
                    const bool backwardFails = !backward || ScrollPixels::differ(before, next.at(bx, by), maskTolerance);
                    if (forwardFails && backwardFails) {
                        ++unscrolled;
                    }
                    if (!ScrollPixels::differ(before, after, maskTolerance)) {
                        ++unchanged;
                    }
                }
            }
            if (taken == 0 || informative < 0.1 * taken) {
                continue;
            }
            const std::size_t index = std::size_t(row) * std::size_t(columns) + std::size_t(column);
            ++tested[index];
            const bool fixed = unscrolled > 0.25 * taken && unchanged >= 0.5 * taken;
            if (fixed) {
                ++foreign[index];
            }
            const int line = edgeLine(column, row);
            if (line >= 0) {
                ++lineJudged[std::size_t(line)];
                lineFixed[std::size_t(line)] += fixed ? 1 : 0;
            }
        }
    }
    ++edgeTested;
    // A line runs along a fixed element when most of what could be judged on it stays put: a sticky header or
    // footer across the whole width makes a few cells of every line fixed without the line being one.
    for (std::size_t line = 0; line < 3; ++line) {
        edgeForeign[line] += lineJudged[line] > 0 && 2 * lineFixed[line] >= lineJudged[line] ? 1 : 0;
        edgeLineTested[line] += lineJudged[line] > 0 ? 1 : 0;
    }
}

std::vector<bool> FixedElementMask::fixedCells() const {
    std::vector<bool> fixed(foreign.size(), false);
    for (std::size_t i = 0; i < fixed.size(); ++i) {
        fixed[i] = tested[i] >= 3 && foreign[i] >= 0.4 * tested[i];
    }
    return fixed;
}

std::vector<bool> FixedElementMask::expanded(const std::vector<bool>& fixed) const {
    std::vector<bool> result(fixed.size(), false);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (!fixed[std::size_t(row) * std::size_t(columns) + std::size_t(column)]) {
                continue;
            }
            for (int r = std::max(0, row - 2); r <= std::min(rows - 1, row + 2); ++r) {
                for (int c = std::max(0, column - 2); c <= std::min(columns - 1, column + 2); ++c) {
                    result[std::size_t(r) * std::size_t(columns) + std::size_t(c)] = true;
                }
            }
        }
    }
    return result;
}

std::vector<bool> FixedElementMask::covered() const {
    return expanded(fixedCells());
}

std::vector<bool> FixedElementMask::repairCovered() const {
    std::vector<bool> fixed = fixedCells();
    const bool vertical = axis == ScrollAxis::vertical;
    const int lines = vertical ? columns : rows;
    const int length = vertical ? rows : columns;
    const auto index = [&](int line, int at) {
        return vertical ? std::size_t(at) * std::size_t(columns) + std::size_t(line)
                        : std::size_t(line) * std::size_t(columns) + std::size_t(at);
    };
    for (int line = 0; line < lines; ++line) {
        bool whole = length > 0;
        for (int at = 0; at < length && whole; ++at) {
            whole = fixed[index(line, at)];
        }
        if (whole) {
            for (int at = 0; at < length; ++at) {
                fixed[index(line, at)] = false;
            }
        }
    }
    return expanded(fixed);
}

std::vector<QRect> FixedElementMask::coveredRects(int from, int to) const {
    const std::vector<bool> cells = repairCovered();
    const QRect band = axis == ScrollAxis::vertical ? QRect(0, from, width, to - from) : QRect(from, 0, to - from, height);
    std::vector<QRect> rects;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (!cells[std::size_t(row) * std::size_t(columns) + std::size_t(column)]) {
                continue;
            }
            const int x = column * cell;
            const int y = row * cell;
            const QRect piece = QRect(x, y, std::min(cell, width - x), std::min(cell, height - y)).intersected(band);
            if (!piece.isEmpty()) {
                rects.push_back(piece);
            }
        }
    }
    return rects;
}

bool FixedElementMask::isClear(const QRect& rect, const std::vector<bool>& covered) const {
    const int minX = rect.x();
    const int minY = rect.y();
    const int maxX = rect.x() + rect.width();
    const int maxY = rect.y() + rect.height();
    if (minX < 0 || minY < 0 || maxX > width || maxY > height) {
        return false;
    }
    for (int row = minY / cell; row <= (maxY - 1) / cell; ++row) {
        for (int column = minX / cell; column <= (maxX - 1) / cell; ++column) {
            const std::size_t index = std::size_t(row) * std::size_t(columns) + std::size_t(column);
            if (index < covered.size() && covered[index]) {
                return false;
            }
        }
    }
    return true;
}

int FixedElementMask::trailingTrim() const {
    if (edgeTested < 3) {
        return 0;
    }
    const double threshold = 0.3 * edgeTested;
    int count = 0;
    for (int line = 0; line < 3; ++line) {
        if (edgeForeign[std::size_t(line)] >= threshold) {
            count = line + 1;
        } else if (edgeLineTested[std::size_t(line)] > 0) {
            break;
        }
    }
    if (count == 0) {
        return 0;
    }
    const int last = axis == ScrollAxis::vertical ? width - (columns - 1) * cell : height - (rows - 1) * cell;
    return last + cell * (count - 1);
}

}  // namespace tavrin

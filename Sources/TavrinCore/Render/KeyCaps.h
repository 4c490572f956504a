#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// Rows of keyboard key caps (the keys the user pressed, shown over the video), drawn once per label list and
// whole-pixel height and then served from a process-wide cache.
class KeyCaps {
public:
    // Past this many rows the cache is emptied whole before the next one is stored.
    static constexpr std::size_t cacheLimit = 64;

    static KeyCaps& shared();

    // The labels in display order as a row of caps h canvas pixels high: ceil(h) pixels high, its origin at the
    // top left; a null picture for an empty list or a row without area (not cached).
    QImage row(const std::vector<std::string>& labels, double height);

    // The labels joined with U+0001, then "|" and the height truncated to a whole number.
    static std::string cacheKey(const std::vector<std::string>& labels, double height);
    // The width of a label's cap at height h: h for one character, else the text's width plus half the height,
    // never less than h.
    static double capWidth(const std::string& label, double height);
    // One cap in rect (top-down pixels of the painter) with its label; the label only ever shrinks to fit.
    static void drawCap(QPainter& painter, const QRectF& rect, const std::string& label);

    // Rows drawn since the cache was made, and rows held now.
    std::size_t renders() const;
    std::size_t cachedCount() const;

private:
    mutable std::mutex lock_;
    std::map<std::string, QImage> cache_;
    std::size_t renders_ = 0;
};

}  // namespace tavrin

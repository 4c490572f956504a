#include "TavrinCore/Screenshot/Scrolling/ScrollMatcher.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace tavrin {

namespace {

constexpr int matchSamples = 200;
constexpr int matchTolerance = 4;
constexpr double acceptedScore = 0.02;
constexpr double nearBest = 0.005;
// Below this phase-correlation response the peak is not trusted.
constexpr double weakPeak = 0.15;
// A band match at least this well correlated is trusted over the phase correlation.
constexpr double confidentBand = 0.8;

int roundedHalfAway(double value) {
    return static_cast<int>(std::round(value));
}

// The leading part of the frame along the axis as 32-bit grey values.
cv::Mat leadingGrey(const QImage& image, ScrollAxis axis, double fraction) {
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    if (rgba.isNull()) {
        return {};
    }
    const int width = axis == ScrollAxis::horizontal ? roundedHalfAway(rgba.width() * fraction) : rgba.width();
    const int height = axis == ScrollAxis::vertical ? roundedHalfAway(rgba.height() * fraction) : rgba.height();
    if (width < 1 || height < 1) {
        return {};
    }
    const cv::Mat whole(rgba.height(), rgba.width(), CV_8UC4, const_cast<uchar*>(rgba.constBits()),
                        static_cast<std::size_t>(rgba.bytesPerLine()));
    cv::Mat grey;
    cv::cvtColor(whole(cv::Rect(0, 0, width, height)), grey, cv::COLOR_RGBA2GRAY);
    cv::Mat result;
    grey.convertTo(result, CV_32F);
    return result;
}

// The mean of every line along the axis (rows for vertical scrolling) over the middle three quarters across, so
// that scroll bars and side bars at the edges, which stay put, weigh little.
std::vector<double> lineMeans(const cv::Mat& grey, ScrollAxis axis) {
    const bool vertical = axis == ScrollAxis::vertical;
    const int across = vertical ? grey.cols : grey.rows;
    const int inset = across / 8;
    const cv::Mat middle = vertical ? grey(cv::Rect(inset, 0, across - 2 * inset, grey.rows))
                                    : grey(cv::Rect(0, inset, grey.cols, across - 2 * inset));
    cv::Mat means;
    cv::reduce(middle, means, vertical ? 1 : 0, cv::REDUCE_AVG, CV_64F);
    return std::vector<double>(means.begin<double>(), means.end<double>());
}

struct BandMatch {
    int along = 0;
    double score = 0;
};

// The previous frame's middle band of lines found among the next frame's lines by normalised correlation.
std::optional<BandMatch> bandMatch(const std::vector<double>& previous, const std::vector<double>& next) {
    const int length = static_cast<int>(previous.size());
    const int bandStart = length * 2 / 5;
    const int bandLength = std::max(8, length / 5);
    if (bandStart + bandLength > length || static_cast<int>(next.size()) != length) {
        return std::nullopt;
    }
    double bandMean = 0;
    for (int i = 0; i < bandLength; ++i) {
        bandMean += previous[std::size_t(bandStart + i)];
    }
    bandMean /= bandLength;
    double bandNorm = 0;
    for (int i = 0; i < bandLength; ++i) {
        const double d = previous[std::size_t(bandStart + i)] - bandMean;
        bandNorm += d * d;
    }
    if (bandNorm < 1e-6) {
        return std::nullopt;
    }
    std::optional<BandMatch> best;
    for (int at = 0; at + bandLength <= length; ++at) {
        double mean = 0;
        for (int i = 0; i < bandLength; ++i) {
            mean += next[std::size_t(at + i)];
        }
        mean /= bandLength;
        double cross = 0;
        double norm = 0;
        for (int i = 0; i < bandLength; ++i) {
            const double d = next[std::size_t(at + i)] - mean;
            cross += d * (previous[std::size_t(bandStart + i)] - bandMean);
            norm += d * d;
        }
        if (norm < 1e-6) {
            continue;
        }
        const double score = cross / std::sqrt(norm * bandNorm);
        // On equal scores the smaller movement wins.
        if (!best || score > best->score + 1e-9 ||
            (std::abs(score - best->score) <= 1e-9 && std::abs(bandStart - at) < std::abs(best->along))) {
            best = BandMatch{bandStart - at, score};
        }
    }
    return best;
}

struct Scored {
    int offset;
    double score;
};

// The first reference at the smallest distance: its distance and its place in the list.
std::pair<long, std::size_t> nearestReference(int value, const std::vector<int>& references) {
    long distance = std::numeric_limits<long>::max();
    std::size_t index = references.size();
    for (std::size_t i = 0; i < references.size(); ++i) {
        const long d = std::abs(long(value) - long(references[i]));
        if (d < distance) {
            distance = d;
            index = i;
        }
    }
    return {distance, index};
}

}  // namespace

std::optional<ScrollMatcher::Estimate> ScrollMatcher::estimate(const QImage& previous, const QImage& next,
                                                               ScrollAxis axis) {
    if (previous.size() != next.size() || previous.isNull()) {
        return std::nullopt;
    }
    const cv::Mat a = leadingGrey(previous, axis, 0.85);
    const cv::Mat b = leadingGrey(next, axis, 0.85);
    if (a.empty() || b.empty() || a.size() != b.size()) {
        return std::nullopt;
    }
    cv::Scalar mean;
    cv::Scalar deviation;
    cv::meanStdDev(a, mean, deviation);
    cv::Scalar nextMean;
    cv::Scalar nextDeviation;
    cv::meanStdDev(b, nextMean, nextDeviation);
    if (deviation[0] < 0.5 || nextDeviation[0] < 0.5) {
        return std::nullopt;
    }
    double response = 0;
    const cv::Point2d shift = cv::phaseCorrelate(a, b, cv::noArray(), &response);
    std::optional<Estimate> phase;
    if (response >= weakPeak && std::isfinite(shift.x) && std::isfinite(shift.y)) {
        // The next frame is the previous one moved by shift; content moving up is a positive offset.
        phase = axis == ScrollAxis::vertical ? Estimate{-roundedHalfAway(shift.y), roundedHalfAway(shift.x)}
                                             : Estimate{-roundedHalfAway(shift.x), roundedHalfAway(shift.y)};
    }
    // Parts that stay where they are (a sidebar, a scroll bar) pull the correlation toward no movement; the
    // lines of the middle band, found again, decide when the two disagree.
    const auto band = bandMatch(lineMeans(a, axis), lineMeans(b, axis));
    if (phase && (!band || std::abs(band->along - phase->along) <= 2 || band->score < confidentBand)) {
        return phase;
    }
    if (band && band->score >= confidentBand) {
        return Estimate{band->along, 0};
    }
    return Estimate{0, 0};
}

std::optional<int> ScrollMatcher::offset(const ScrollFrame& previous, const ScrollFrame& next, ScrollAxis axis,
                                         const std::optional<Estimate>& estimate, const std::vector<int>& expected) {
    const ScrollPixels& a = previous.pixels;
    const ScrollPixels& b = next.pixels;
    const int along = a.alongLength(axis);
    const int maximum = static_cast<int>(0.8 * along);

    std::set<int> candidates;
    if (estimate && estimate->along >= 0) {
        for (int c = std::max(0, estimate->along - 2); c <= estimate->along + 2; ++c) {
            candidates.insert(c);
        }
    }
    for (const int x : expected) {
        if (x > 0) {
            for (int c = std::max(1, x - 2); c <= x + 2; ++c) {
                candidates.insert(c);
            }
        }
    }
    std::vector<Scored> scored;
    const bool sameSize = a.width == b.width && a.height == b.height;
    for (const int c : candidates) {
        if (c > maximum || !sameSize || along - c < 8) {
            continue;
        }
        if (const auto score = a.mismatch(b, c, axis, matchSamples, matchTolerance, 1)) {
            scored.push_back({c, *score});
        }
    }
    if (scored.empty()) {
        return search(a, b, axis);
    }
    double lowest = 1e300;
    for (const auto& s : scored) {
        lowest = std::min(lowest, s.score);
    }
    std::vector<Scored> near;
    for (const auto& s : scored) {
        if (s.score <= lowest + nearBest) {
            near.push_back(s);
        }
    }
    std::vector<int> references;
    for (const int x : expected) {
        if (x > 0) {
            references.push_back(x);
        }
    }
    if (estimate) {
        references.push_back(estimate->along);
    }
    Scored choice = near.front();
    if (!references.empty()) {
        auto chosen = nearestReference(choice.offset, references);
        for (std::size_t i = 1; i < near.size(); ++i) {
            const auto candidate = nearestReference(near[i].offset, references);
            if (candidate.first < chosen.first ||
                (candidate.first == chosen.first && candidate.second < chosen.second)) {
                choice = near[i];
                chosen = candidate;
            }
        }
    }
    if (choice.score <= acceptedScore) {
        return choice.offset;
    }
    if (choice.offset > 0) {
        const auto still = a.mismatch(b, 0, axis, matchSamples, matchTolerance, 1);
        if (still && choice.score < 0.9 * *still) {
            return choice.offset;
        }
    }
    return search(a, b, axis);
}

std::optional<int> ScrollMatcher::search(const ScrollPixels& previous, const ScrollPixels& next, ScrollAxis axis) {
    const int along = previous.alongLength(axis);
    const int across = previous.acrossLength(axis);
    const int maximum = std::max(0, static_cast<int>(0.8 * along));
    const int acrossStep = std::max(1, across / 100);
    const bool sameSize = previous.width == next.width && previous.height == next.height;
    std::vector<Scored> recorded;
    for (int o = 0; o <= maximum && sameSize; ++o) {
        const int overlap = along - o;
        if (overlap < 8) {
            continue;
        }
        const int alongStep = std::max(1, overlap / 100);
        const long total = long((overlap + alongStep - 1) / alongStep) * long((across + acrossStep - 1) / acrossStep);
        if (total <= 0) {
            continue;
        }
        const auto allowed = static_cast<long>(0.25 * double(total));
        const long count = previous.countDiffering(next, o, axis, alongStep, acrossStep, matchTolerance, allowed);
        recorded.push_back({o, double(count) / double(total)});
    }
    if (recorded.empty()) {
        return std::nullopt;
    }
    Scored best = recorded.front();
    for (const auto& r : recorded) {
        if (r.score < best.score) {
            best = r;
        }
    }
    if (best.score > 0.12) {
        return std::nullopt;
    }
    double runnerUp = 1.0;
    for (const auto& r : recorded) {
        if (std::abs(r.offset - best.offset) >= 3) {
            runnerUp = std::min(runnerUp, r.score);
        }
    }
    if (runnerUp > 2 * best.score + 0.02) {
        return best.offset;
    }
    return std::nullopt;
}

}  // namespace tavrin

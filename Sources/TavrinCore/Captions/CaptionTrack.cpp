#include "TavrinCore/Captions/CaptionTrack.h"

#include <algorithm>
#include <array>

#include "TavrinCore/Foundation/HexColor.h"
#include "TavrinCore/Motion/Spring1D.h"

namespace tavrin {

namespace {

Rect grown(const Rect& rect, double dx, double dy) {
    return Rect(rect.x() - dx, rect.y() - dy, rect.width() + 2 * dx, rect.height() + 2 * dy);
}

}  // namespace

CaptionTrack::CaptionTrack(const std::vector<TranscriptWord>& words, const CaptionsConfig& config, Size stage)
    : config_(config), font_(CaptionFont::fromConfig(config)) {
    const double side = std::min(stage.width, stage.height);
    fontSize_ = side * config.sizeRatio;
    const bool outlined = config.boxStyle == "outline";
    weight_ = outlined || HexColor::luminance(config.color) < 0.5 ? CaptionTextWeight::semibold
                                                                   : CaptionTextWeight::regular;
    const CaptionTextMeasure measure(font_.font(fontSize_, weight_), measureMargin, outlined ? 0.04 * fontSize_ : 0);
    lines_ = CaptionLine::lines(words, measure, maxLineWidthRatio * stage.width);
    latestEndUpTo_.reserve(lines_.size());
    for (const CaptionLine& line : lines_) {
        latestEndUpTo_.push_back(std::max(latestEndUpTo_.empty() ? line.endMs() : latestEndUpTo_.back(), line.endMs()));
    }
    options_ = CaptionLayout::Options(config);
    const double inset = (side - side / 1.2) / 2;
    area_ = Rect(inset, inset, stage.width - 2 * inset, stage.height - 2 * inset);
    position_ = Point{config.position01.x, config.position01.y};
}

CaptionLayout CaptionTrack::layout(std::int64_t lineIndex, double timeMs) const {
    CaptionLayout result;
    result.lines = &lines_;
    result.lineIndex = lineIndex;
    result.timeMs = timeMs;
    result.position = position_;
    result.area = area_;
    result.options = options_;
    return result;
}

CaptionLayout CaptionTrack::activeLayout(double timeMs) const {
    return layout(CaptionLayout::activeLineIndex(lines_, timeMs), timeMs);
}

CaptionTrack::Target CaptionTrack::boxTarget(double timeMs) const {
    const CaptionLayout active = activeLayout(timeMs);
    return {grown(active.rect(), 0.75 * fontSize_, 0.25 * fontSize_), active.progress() == 0 ? 1.0 : 0.0};
}

CaptionTrack::Target CaptionTrack::wordTarget(std::size_t line, std::size_t word, double timeMs) const {
    const CaptionLayout own = layout(static_cast<std::int64_t>(line), timeMs);
    const Point origin = activeLayout(timeMs).rect().origin;
    const Rect rect = own.wordRect(word).offsetBy(origin.x, origin.y);
    double opacity = 1;
    if (own.progress() != 0) {
        opacity = 0;
    } else if (own.wordProgress(word) == -1) {
        opacity = options_.entrance == CaptionLayout::Entrance::fadeIn ? options_.dimOpacity : 0;
    }
    return {rect, opacity};
}

std::pair<std::size_t, std::size_t> CaptionTrack::linesOverlapping(double fromMs, double toMs) const {
    const auto after = std::upper_bound(lines_.begin(), lines_.end(), toMs,
                                        [](double t, const CaptionLine& line) { return t < line.startMs(); });
    const std::size_t end = static_cast<std::size_t>(after - lines_.begin());
    std::size_t begin = end;
    while (begin > 0 && latestEndUpTo_[begin - 1] >= fromMs) {
        --begin;
    }
    return {begin, end};
}

std::vector<double> CaptionTrack::changeTimes(double fromMs, double toMs) const {
    std::vector<double> times;
    const auto [begin, end] = linesOverlapping(fromMs, toMs);
    for (std::size_t i = begin; i < end; ++i) {
        if (lines_[i].endMs() < fromMs) {
            continue;
        }
        for (const CaptionWord& word : lines_[i].words) {
            for (const double t : {word.startMs, word.endMs}) {
                if (t > fromMs && t <= toMs) {
                    times.push_back(t);
                }
            }
        }
    }
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

template <class TargetAt>
CaptionTrack::Target CaptionTrack::sprung(const TargetAt& target, double timeMs,
                                          const std::vector<double>& changes) const {
    if (changes.empty()) {
        return target(timeMs);
    }
    double previous = timeMs - replayWindowMs;
    Target current = target(previous);
    const auto values = [](const Target& t) {
        return std::array<double, 5>{t.rect.x(), t.rect.y(), t.rect.width(), t.rect.height(), t.opacity};
    };
    std::array<Spring1D, 5> springs;
    const auto start = values(current);
    for (std::size_t k = 0; k < springs.size(); ++k) {
        springs[k] = Spring1D(start[k], spring);
    }
    const auto step = [&](double instant) {
        const double dt = (instant - previous) / 1000;
        if (dt > 0) {
            const auto goal = values(current);
            for (std::size_t k = 0; k < springs.size(); ++k) {
                springs[k].stepToward(goal[k], dt);
            }
        }
        previous = instant;
        current = target(std::min(timeMs, instant + targetSamplingMs));
    };
    for (const double instant : changes) {
        step(instant);
    }
    step(timeMs);
    return {Rect(springs[0].value, springs[1].value, std::max(0.0, springs[2].value), std::max(0.0, springs[3].value)),
            std::clamp(springs[4].value, 0.0, 1.0)};
}

std::optional<CaptionFrame::Word> CaptionTrack::spokenWord(Target& box, double timeMs) const {
    const CaptionLayout active = activeLayout(timeMs);
    if (box.opacity <= visibilityThreshold || active.presentWordCount() == 0) {
        return std::nullopt;
    }
    const CaptionWord& word = *active.currentWord();
    std::string text = word.text;
    if (!text.empty() && text.front() == ' ') {
        text.erase(0, 1);
    }
    const Size size{word.width - word.spaceWidth, word.height};
    const double mx = 0.75 * fontSize_;
    const double my = 0.25 * fontSize_;
    const Rect inner(box.rect.x() + mx, box.rect.y() + my, std::max(0.0, box.rect.width() - 2 * mx),
                     std::max(0.0, box.rect.height() - 2 * my));
    const Rect rect(inner.x() + position_.x * (inner.width() - size.width),
                    inner.y() + position_.y * (inner.height() - size.height), size.width, size.height);
    box.rect = box.rect.unionWith(grown(rect, mx, my));
    return CaptionFrame::Word{std::move(text), rect, box.opacity};
}

std::optional<CaptionFrame> CaptionTrack::frame(double sourceMs) const {
    if (lines_.empty()) {
        return std::nullopt;
    }
    const std::vector<double> changes = changeTimes(sourceMs - replayWindowMs, sourceMs);
    Target box = sprung([this](double t) { return boxTarget(t); }, sourceMs, changes);

    std::vector<CaptionFrame::Word> words;
    if (options_.reveal == CaptionLayout::Reveal::wordByWord) {
        if (auto word = spokenWord(box, sourceMs)) {
            words.push_back(std::move(*word));
        }
    } else {
        const auto [begin, end] = linesOverlapping(sourceMs - lineWindowMs, sourceMs + lineWindowMs);
        for (std::size_t j = begin; j < end; ++j) {
            const CaptionLine& line = lines_[j];
            if (line.startMs() - lineWindowMs > sourceMs || sourceMs > line.endMs() + lineWindowMs) {
                continue;
            }
            for (std::size_t n = 0; n < line.words.size(); ++n) {
                const Target target =
                    sprung([this, j, n](double t) { return wordTarget(j, n, t); }, sourceMs, changes);
                if (target.opacity > visibilityThreshold) {
                    words.push_back({line.words[n].text, target.rect, target.opacity});
                }
            }
        }
    }
    if (box.opacity <= visibilityThreshold && words.empty()) {
        return std::nullopt;
    }
    CaptionFrame frame;
    frame.box = box.rect;
    frame.boxOpacity = box.opacity;
    frame.words = std::move(words);
    frame.font = font_;
    frame.weight = weight_;
    frame.isMaterial = config_.boxStyle == "material";
    frame.isOutlined = config_.boxStyle == "outline";
    frame.fontSize = fontSize_;
    frame.color = config_.color;
    frame.backgroundColor = config_.backgroundColor;
    return frame;
}

}  // namespace tavrin

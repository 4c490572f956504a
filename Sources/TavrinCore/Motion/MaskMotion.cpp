#include "TavrinCore/Motion/MaskMotion.h"

#include <cmath>

#include "TavrinCore/Motion/ExactSpring.h"

namespace tavrin {

MaskFrame MaskFrame::blended(const MaskFrame& o, double u) const {
    auto mix = [u](double a, double b) { return a + (b - a) * u; };
    MaskFrame f = u < 0.5 ? *this : o;
    f.bounds01 = Rect(mix(bounds01.minX(), o.bounds01.minX()), mix(bounds01.minY(), o.bounds01.minY()),
                      mix(bounds01.width(), o.bounds01.width()), mix(bounds01.height(), o.bounds01.height()));
    f.cornerRadius01 = mix(cornerRadius01, o.cornerRadius01);
    f.highlightOpacity = mix(highlightOpacity, o.highlightOpacity);
    f.opacity = mix(opacity, o.opacity);
    return f;
}

namespace {

constexpr double lead = 200;     // a sensitive-data mask appears this long before its start
constexpr double linger = 200;   // every mask fades out over this long after its end
constexpr double bridge = 400;   // masks closer than this glide from one to the next

double reachStart(const SceneMask& m) { return m.type == SceneMask::Kind::sensitiveData ? m.sourceStartMs - lead : m.sourceStartMs; }
bool inReach(const SceneMask& m, double t) { return reachStart(m) <= t && t <= m.sourceEndMs + linger; }

}  // namespace

const SpringConfig& MaskMotion::coverSpring() {
    static const SpringConfig spring = [] {
        SpringConfig c{530, 40, 1, true, 0.002};
        const double t = ExactSpring::settleTime(c);
        if (t > 200) {
            const double k = t / 200;
            c.stiffness = 530 * k * k;
            c.damping = 40 * k;
        }
        return c;
    }();
    return spring;
}

MaskMotion::MaskMotion(std::vector<SceneMask> masks, Size recordingSize, TimelineMap timeline, double fps)
    : masks_(std::move(masks)), recordingSize_(recordingSize), timeline_(std::move(timeline)), fps_(std::max(0.0, fps)) {
    std::stable_sort(masks_.begin(), masks_.end(),
                     [](const SceneMask& a, const SceneMask& b) { return a.sourceStartMs < b.sourceStartMs; });
    for (const SceneMask& m : masks_) {
        boxCount_ = std::max(boxCount_, int(m.bounds.size()));
    }
    buildFrames();
}

const SceneMask* MaskMotion::previousOf(const SceneMask& mask) const {
    for (std::size_t i = 0; i < masks_.size(); ++i) {
        if (masks_[i].id == mask.id) {
            return i == 0 ? nullptr : &masks_[i - 1];
        }
    }
    return nullptr;
}

const SceneMask* MaskMotion::current(double t) const {
    const SceneMask* active = nullptr;
    const SceneMask* next = nullptr;
    const SceneMask* prev = nullptr;
    for (const SceneMask& m : masks_) {
        if (!active && m.sourceStartMs <= t && t <= m.sourceEndMs) {
            active = &m;
        }
        if (!next && t < m.sourceStartMs) {
            next = &m;
        }
    }
    for (auto it = masks_.rbegin(); it != masks_.rend(); ++it) {
        if (it->sourceEndMs < t) {
            prev = &*it;
            break;
        }
    }
    if (active && active->isGreedy()) {
        return active;
    }
    if (next) {
        if (prev && !active && prev->canShow() && next->canShow() && next->sourceStartMs - prev->sourceEndMs < bridge) {
            return next;
        }
        if (next->isGreedy() && inReach(*next, t)) {
            return next;
        }
    }
    if (active && active->canShow()) {
        return active;
    }
    if (prev && prev->canShow() && inReach(*prev, t)) {
        return prev;
    }
    return nullptr;
}

SpringConfig MaskMotion::boxSpring(const SceneMask& m, double t) const {
    if (m.isGreedy() && m.isTimeInRange(t)) {
        return SpringConfig::instant();
    }
    const SceneMask* p = previousOf(m);
    if (!p || !p->canShow() || m.sourceStartMs - p->sourceEndMs >= bridge) {
        return SpringConfig::instant();
    }
    const double available = (m.sourceStartMs - p->sourceEndMs) + (m.isGreedy() ? 0 : linger);
    const SpringConfig glide = SpringConfig::timelineDefault();
    const double settle = ExactSpring::settleTime(glide);
    if (settle <= available) {
        return glide;
    }
    if (available <= 1000.0 / 30) {
        return SpringConfig::instant();
    }
    const double k = settle / available;
    return {125 * k * k, 12 * k, 1.5, true, 0.002};
}

MaskMotion::Targets MaskMotion::targets(double t) const {
    const SceneMask* m = current(t);
    Targets result;
    const double opacity = (!m || m->sourceEndMs < t) ? 0 : 1;
    const auto boxes = std::size_t(boxCount_);
    result.values.assign(boxes * 6 + 1, 0);
    result.springs.assign(boxes * 6 + 1, SpringConfig::timelineDefault());
    result.values.back() = opacity;
    result.springs.back() = coverSpring();
    const double w = recordingSize_.width, h = recordingSize_.height;
    if (m && m->canShow() && w > 0 && h > 0) {
        const SpringConfig spring = boxSpring(*m, t);
        for (std::size_t j = 0; j < boxes; ++j) {
            double* v = &result.values[j * 6];
            std::fill_n(result.springs.begin() + long(j * 6), 6, spring);
            if (j < m->bounds.size()) {
                const RecordingRect& box = m->bounds[j];
                v[0] = box.x / w;
                v[1] = box.y / h;
                v[2] = box.width / w;
                v[3] = box.height / h;
            } else {
                // A box this mask does not have shrinks into the centre of its last box, so that a glide
                // from a mask with more boxes takes the extra ones along rather than to the corner.
                const RecordingRect& last = m->bounds.back();
                v[0] = (last.x + last.width / 2) / w;
                v[1] = (last.y + last.height / 2) / h;
            }
            v[4] = 16 / w;
            v[5] = m->highlightMaskOpacity;
        }
        result.snaps = m->isTimeInRange(t) && m->isGreedy();
        result.covers = m->type == SceneMask::Kind::sensitiveData || result.snaps;
    }
    return result;
}

void MaskMotion::frameOf(const std::vector<double>& v, const Targets& t, MaskFrame* out) const {
    for (int j = 0; j < boxCount_; ++j) {
        const double* b = &v[std::size_t(j) * 6];
        MaskFrame& f = out[j];
        f.bounds01 = Rect(b[0], b[1], b[2] > 0 ? b[2] : 0, b[3] > 0 ? b[3] : 0);
        f.cornerRadius01 = b[4];
        f.highlightOpacity = b[5];
        f.opacity = t.snaps ? 1 : std::clamp(v.back(), 0.0, 1.0);
        f.covers = t.covers;
        f.box = j;
        f.boxCount = boxCount_;
    }
}

void MaskMotion::buildFrames() {
    const int n = int(std::ceil(timeline_.durationMs() / 1000 * fps_));
    const auto boxes = std::size_t(boxCount_);
    frames_.assign(std::size_t(std::max(n, 0) + 1) * boxes, MaskFrame::hidden());
    Targets t = targets(timeline_.sourceTimeAtOutput(0));
    ExactSpring spring(t.values, t.springs, 0);
    std::vector<double> values(t.values.size());
    auto read = [&] {
        for (std::size_t k = 0; k < values.size(); ++k) {
            values[k] = spring.paths[k].value;
        }
    };
    read();
    frameOf(values, t, &frames_[0]);
    for (int i = 1; i <= n; ++i) {
        const double o = i * 1000.0 / fps_;
        spring.advanceTo(o);
        t = targets(timeline_.sourceTimeAtOutput(o));
        spring.setTargets(t.values);
        for (std::size_t j = 0; j < spring.paths.size(); ++j) {
            spring.setConfig(i == 1 ? SpringConfig::timelineDefault() : t.springs[j], j);
        }
        if (t.snaps) {
            spring.snapToTargets();
        }
        read();
        frameOf(values, t, &frames_[std::size_t(i) * boxes]);
    }
}

void MaskMotion::framesAt(double ms, MaskFrame* out) const {
    const double playback = ms >= 0 ? ms : 0;
    const double s = timeline_.sourceTimeAtOutput(playback);
    const SceneMask* m = current(s);
    const auto boxes = std::size_t(boxCount_);
    if (m && m->isGreedy() && m->isTimeInRange(s)) {
        const Targets t = targets(s);
        frameOf(t.values, t, out);
        return;
    }
    const std::size_t count = frames_.size() / boxes;
    const double f = playback / 1000 * fps_;
    if (f < double(count - 1)) {
        const auto e = std::size_t(f);
        const double u = f - double(e);
        for (std::size_t j = 0; j < boxes; ++j) {
            const MaskFrame& a = frames_[e * boxes + j];
            out[j] = u == 0 ? a : a.blended(frames_[(e + 1) * boxes + j], u);
        }
        return;
    }
    std::copy_n(frames_.end() - long(boxes), boxes, out);
}

MaskFrame MaskMotion::frameAtPlayback(double ms) const {
    std::vector<MaskFrame> all(static_cast<std::size_t>(boxCount_));
    framesAt(ms, all.data());
    return all.front();
}

void MaskMotion::appendVisibleFrames(double ms, std::vector<MaskFrame>& out) const {
    const std::size_t start = out.size();
    out.resize(start + std::size_t(boxCount_));
    framesAt(ms, out.data() + start);
    out.erase(std::remove_if(out.begin() + long(start), out.end(), [](const MaskFrame& f) { return !f.isVisible(); }),
              out.end());
}

}  // namespace tavrin

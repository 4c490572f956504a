#include "TavrinCore/Privacy/CoverPlanSet.h"

namespace tavrin {

CoverPlanSet::CoverPlanSet(std::vector<Entry> entries)
    : entries_(std::make_shared<const std::vector<Entry>>(std::move(entries))) {}

const CoverPlanSet& CoverPlanSet::empty() {
    static const CoverPlanSet set;
    return set;
}

const std::vector<CoverPlanSet::Entry>& CoverPlanSet::entries() const {
    static const std::vector<Entry> none;
    return entries_ ? *entries_ : none;
}

const CoverPlanSet::Entry* CoverPlanSet::entryAt(double ms) const {
    const auto& all = entries();
    for (const bool host : {false, true}) {
        for (const Entry& entry : all) {
            if (entry.isHost == host && entry.span.contains(ms)) {
                return &entry;
            }
        }
    }
    return nullptr;
}

const CoverPlanSet::Entry* CoverPlanSet::entryForClip(const std::optional<std::string>& clipID) const {
    for (const Entry& entry : entries()) {
        if (clipID ? entry.clipID == clipID : entry.isHost) {
            return &entry;
        }
    }
    return nullptr;
}

std::vector<CoverRect> CoverPlanSet::coversOf(const Entry& entry, double ms) {
    const double length = entry.span.length();
    double local = ms - entry.span.lowerBound;
    // The end of a span is inclusive while plans cover half-open spans: its last moment shows the last frame.
    if (local >= length - 0.01) {
        local = length - 1 > 0 ? length - 1 : 0;
    }
    return entry.plan.coversAtSourceMs(local);
}

std::vector<CoverRect> CoverPlanSet::coversAtSourceMs(double ms) const {
    const Entry* entry = entryAt(ms);
    return entry ? coversOf(*entry, ms) : std::vector<CoverRect>{};
}

std::vector<CoverRect> CoverPlanSet::coversAtSourceMs(double ms, const std::optional<std::string>& clipID) const {
    const Entry* entry = entryForClip(clipID);
    return entry ? coversOf(*entry, ms) : std::vector<CoverRect>{};
}

AffineTransform CoverPlanSet::transform(const std::optional<std::string>& clipID) const {
    const Entry* entry = entryForClip(clipID);
    return entry ? entry->transform : AffineTransform::identity();
}

}  // namespace tavrin

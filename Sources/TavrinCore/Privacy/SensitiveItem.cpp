#include "TavrinCore/Privacy/SensitiveItem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include <openssl/evp.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace tavrin {

namespace {

std::string lowercasedWithoutWhitespace(std::string_view text) {
    icu::UnicodeString lowered =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    lowered.toLower(icu::Locale::getRoot());
    icu::UnicodeString kept;
    for (int32_t i = 0; i < lowered.length(); i = lowered.moveIndex32(i, 1)) {
        const UChar32 c = lowered.char32At(i);
        if (!u_isUWhiteSpace(c)) {
            kept.append(c);
        }
    }
    std::string result;
    kept.toUTF8String(result);
    return result;
}

}  // namespace

std::string SensitiveItem::stableID(SensitiveKind kind, std::string_view normalizedText, double firstSeenMs) {
    // A time that is not finite, or whose seconds do not fit, counts as second 0 rather than overflowing.
    const double wholeSeconds = std::floor(firstSeenMs / 1000);
    const bool fits = std::isfinite(wholeSeconds) && std::abs(wholeSeconds) < 9.2e18;
    const std::int64_t seconds = fits ? static_cast<std::int64_t>(wholeSeconds) : 0;
    std::string key(rawValue(kind));
    key += '|';
    key += lowercasedWithoutWhitespace(normalizedText);
    key += '|';
    key += std::to_string(seconds);

    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int digestLength = 0;
    EVP_Digest(key.data(), key.size(), digest.data(), &digestLength, EVP_sha256(), nullptr);

    static constexpr char hex[] = "0123456789abcdef";
    std::string id;
    id.reserve(16);
    for (std::size_t i = 0; i < 8; ++i) {
        id.push_back(hex[digest[i] >> 4]);
        id.push_back(hex[digest[i] & 0xF]);
    }
    return id;
}

SensitiveItem SensitiveItem::backdated(SensitiveItem item, const std::vector<KeyEvent>& keys, double originMs) {
    if (item.kind == SensitiveKind::face) {
        return item;
    }
    std::vector<double> presses;
    for (const KeyEvent& key : keys) {
        const double time = key.processTimeMs - originMs;
        if (key.isPress() && time <= item.startMs) {
            presses.push_back(time);
        }
    }
    std::sort(presses.begin(), presses.end());
    double start = item.startMs;
    for (auto press = presses.rbegin(); press != presses.rend(); ++press) {
        if (start - *press >= 1500) {
            break;
        }
        start = *press;
    }
    item.startMs = start;
    return item;
}

SensitiveItem::IDSet SensitiveItem::segmentMatches(const IDSet& dismissed, const std::vector<SensitiveItem>& items) {
    IDSet matches = dismissed;
    for (const SensitiveItem& item : items) {
        matches.erase(item.id);
    }
    return matches;
}

bool SensitiveItem::isDismissedBy(const IDSet& dismissed, const IDSet& segmentMatches) const {
    if (dismissed.contains(id)) {
        return true;
    }
    return std::any_of(segmentIDs.begin(), segmentIDs.end(),
                       [&](const std::string& segment) { return segmentMatches.contains(segment); });
}

bool SensitiveItem::isDismissedAmong(const IDSet& dismissed, const std::vector<SensitiveItem>& items) const {
    return isDismissedBy(dismissed, segmentMatches(dismissed, items));
}

int SensitiveItem::dismissedCount(const std::vector<SensitiveItem>& items, const std::vector<std::string>& dismissed) {
    if (dismissed.empty()) {
        return 0;
    }
    const IDSet dismissedSet(dismissed.begin(), dismissed.end());
    const IDSet matches = segmentMatches(dismissedSet, items);
    return static_cast<int>(std::count_if(items.begin(), items.end(), [&](const SensitiveItem& item) {
        return item.isDismissedBy(dismissedSet, matches);
    }));
}

int SensitiveItem::dismissedCountBySource(const std::vector<std::vector<SensitiveItem>>& sources,
                                          const std::vector<std::string>& dismissed) {
    int total = 0;
    for (const auto& items : sources) {
        total += dismissedCount(items, dismissed);
    }
    return total;
}

}  // namespace tavrin

#include "TavrinCore/Privacy/TextMatching.h"

#include <memory>

namespace tavrin {

namespace TextMatching {

int32_t timeLimitFor(const icu::UnicodeString& text) { return timeLimit + text.length() / textUnitsPerTimeUnit; }

void forEachMatch(const icu::RegexPattern& pattern, const icu::UnicodeString& text,
                  const std::function<bool(const icu::RegexMatcher&)>& visit) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(text, status));
    if (U_FAILURE(status) || !matcher) {
        return;
    }
    matcher->setTimeLimit(timeLimitFor(text), status);
    if (U_FAILURE(status)) {
        return;
    }
    const int32_t length = text.length();
    while (matcher->find(status) && U_SUCCESS(status)) {
        if (!visit(*matcher)) {
            return;
        }
        // The engine counts its time from the last reset: resetting at the end of each match gives every search
        // its own limit. An empty match moves on by one so that the next search cannot find it again.
        const int32_t start = matcher->start(status);
        int32_t end = matcher->end(status);
        if (U_FAILURE(status)) {
            return;
        }
        if (end == start) {
            if (end >= length) {
                return;
            }
            end = text.moveIndex32(end, 1);
        }
        matcher->reset(static_cast<int64_t>(end), status);
        if (U_FAILURE(status)) {
            return;
        }
    }
}

std::vector<CharRange> ranges(const icu::RegexPattern* pattern, const IndexedText& text, int32_t group) {
    std::vector<CharRange> found;
    if (pattern == nullptr) {
        return found;
    }
    forEachMatch(*pattern, text.utf16(), [&](const icu::RegexMatcher& matcher) {
        if (group > matcher.groupCount()) {
            return true;
        }
        UErrorCode status = U_ZERO_ERROR;
        const int32_t begin = matcher.start(group, status);
        const int32_t end = matcher.end(group, status);
        if (U_FAILURE(status) || begin < 0) {
            return true;
        }
        if (const auto range = text.range(begin, end)) {
            found.push_back(*range);
        }
        return true;
    });
    return found;
}

bool matches(const icu::RegexPattern* pattern, const icu::UnicodeString& text) {
    bool found = false;
    if (pattern != nullptr) {
        forEachMatch(*pattern, text, [&](const icu::RegexMatcher&) {
            found = true;
            return false;
        });
    }
    return found;
}

}  // namespace TextMatching

}  // namespace tavrin

#include "TavrinCore/Privacy/PhoneNumberFinder.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>
#include <limits>
#include <memory>
#include <set>

#include <QLocale>
#include <phonenumbers/logger.h>
#include <phonenumbers/phonenumbermatch.h>
#include <phonenumbers/phonenumbermatcher.h>
#include <phonenumbers/phonenumberutil.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace tavrin {

namespace {

using i18n::phonenumbers::PhoneNumberMatch;
using i18n::phonenumbers::PhoneNumberMatcher;
using i18n::phonenumbers::PhoneNumberUtil;

// The text is searched in windows of this many UTF-16 units, each seen with some context on both sides, so that
// the library's work stays proportional to the text.
constexpr int32_t windowLength = 1024;
constexpr int32_t contextLength = 64;
// The library gives up on a text after this many rejected candidates; a window holds far fewer, so it never does
// and every candidate of the window is tried. Work stays bounded by the window's length and the time limit.
constexpr int triesPerWindow = std::numeric_limits<int>::max();
// The library's time for one text, counted in processor time of the calling thread so that a busy machine does
// not cut a search short. An ordinary line takes well under a millisecond, and a row of a table with a hundred
// numbers that are no phone numbers a few milliseconds; text built to be slow stops here.
constexpr std::chrono::nanoseconds timeLimit = std::chrono::milliseconds(250);
// No phone number has more digits than this.
constexpr int32_t longestDigitRun = 15;

// A candidate that touches or overlaps a run of more than 15 digits is a part of a longer number, which the phone
// detector rejects; blanking such runs spares the library from trying them.
icu::UnicodeString withoutLongDigitRuns(const icu::UnicodeString& text) {
    icu::UnicodeString result(text);
    const int32_t length = text.length();
    int32_t runStart = 0;
    int32_t runDigits = 0;
    for (int32_t i = 0; i <= length;) {
        const UChar32 c = i < length ? text.char32At(i) : U_SENTINEL;
        if (i < length && u_isdigit(c)) {
            if (runDigits == 0) {
                runStart = i;
            }
            ++runDigits;
        } else {
            if (runDigits > longestDigitRun) {
                for (int32_t j = runStart; j < i; ++j) {
                    result.setCharAt(j, u' ');
                }
            }
            runDigits = 0;
        }
        i = i < length ? text.moveIndex32(i, 1) : length + 1;
    }
    return result;
}

std::chrono::nanoseconds threadTime() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

int32_t alignedToCodePoint(const icu::UnicodeString& text, int32_t offset) {
    if (offset > 0 && offset < text.length() && U16_IS_TRAIL(text.charAt(offset)) &&
        U16_IS_LEAD(text.charAt(offset - 1))) {
        return offset - 1;
    }
    return offset;
}

bool hasEnoughDigits(const icu::UnicodeString& text, int32_t begin, int32_t end) {
    int digits = 0;
    for (int32_t i = begin; i < end; ++i) {
        if (u_isdigit(text.charAt(i)) && ++digits >= 7) {
            return true;
        }
    }
    return false;
}

std::string defaultRegion() {
    const QString name = QLocale().name();
    const auto separator = name.indexOf(QLatin1Char('_'));
    const std::string region = separator >= 0 ? name.mid(separator + 1).toStdString() : std::string();
    std::set<std::string> supported;
    PhoneNumberUtil::GetInstance()->GetSupportedRegions(&supported);
    return supported.contains(region) ? region : "US";
}

}  // namespace

PhoneNumberFinder::PhoneNumberFinder(std::string region) : region_(std::move(region)) {}

const PhoneNumberFinder* PhoneNumberFinder::shared() {
    static const std::unique_ptr<const PhoneNumberFinder> finder = []() -> std::unique_ptr<const PhoneNumberFinder> {
        PhoneNumberUtil* util = PhoneNumberUtil::GetInstance();
        if (util == nullptr) {
            return nullptr;
        }
        // The library must never write what it parses anywhere.
        util->SetLogger(new i18n::phonenumbers::NullLogger());
        auto made = std::make_unique<const PhoneNumberFinder>(defaultRegion());
        // The library builds its patterns on first use; build them now, so that no text's time pays for them.
        made->candidates(icu::UnicodeString(u"+1 (415) 555-0132"));
        return made;
    }();
    return finder.get();
}

PhoneNumberFinder::Candidates PhoneNumberFinder::candidates(const icu::UnicodeString& text) const {
    Candidates result;
    std::vector<std::pair<int32_t, int32_t>>& found = result.spans;
    const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
    const icu::UnicodeString searched = withoutLongDigitRuns(text);
    const int32_t length = searched.length();

    std::string window;
    std::vector<int32_t> unitOfByte;
    // Only the library's own work counts against the time limit: the scan for digits is linear and cheap.
    std::chrono::nanoseconds spent{0};
    std::optional<std::chrono::nanoseconds> windowStart;
    const auto cutShort = [&] {
        const auto inWindow = windowStart ? threadTime() - *windowStart : std::chrono::nanoseconds(0);
        return found.size() >= candidateLimit || spent + inWindow >= timeLimit;
    };
    int32_t core = 0;
    for (; core < length && !cutShort();) {
        const int32_t coreEnd = alignedToCodePoint(searched, std::min(length, core + windowLength));
        const int32_t begin = alignedToCodePoint(searched, std::max(0, core - contextLength));
        const int32_t end = alignedToCodePoint(searched, std::min(length, coreEnd + contextLength));
        if (hasEnoughDigits(searched, begin, end)) {
            // The library counts in UTF-8 bytes; remember the UTF-16 unit each byte came from.
            window.clear();
            unitOfByte.clear();
            for (int32_t i = begin; i < end;) {
                UChar32 c = searched.char32At(i);
                if (U_IS_SURROGATE(c)) {
                    c = 0xFFFD;
                }
                char bytes[U8_MAX_LENGTH];
                int32_t count = 0;
                U8_APPEND_UNSAFE(bytes, count, c);
                window.append(bytes, static_cast<std::size_t>(count));
                unitOfByte.insert(unitOfByte.end(), static_cast<std::size_t>(count), i - begin);
                i = searched.moveIndex32(i, 1);
            }
            unitOfByte.push_back(end - begin);

            windowStart = threadTime();
            PhoneNumberMatcher matcher(util, window, region_, PhoneNumberMatcher::POSSIBLE, triesPerWindow);
            PhoneNumberMatch match;
            bool windowDone = false;
            while (!cutShort() && !(windowDone = !matcher.HasNext()) && matcher.Next(&match)) {
                const auto startByte = static_cast<std::size_t>(match.start());
                const auto endByte = startByte + static_cast<std::size_t>(match.length());
                if (endByte >= unitOfByte.size()) {
                    continue;
                }
                const int32_t start = begin + unitOfByte[startByte];
                if (start >= core && start < coreEnd) {
                    found.emplace_back(start, begin + unitOfByte[endByte]);
                }
            }
            spent += threadTime() - *windowStart;
            windowStart.reset();
            if (!windowDone) {
                result.complete = false;
                return result;
            }
        }
        core = coreEnd;
    }
    result.complete = core >= length;
    return result;
}

}  // namespace tavrin

#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <unicode/unistr.h>

namespace tavrin {

// Finds the spans of phone-number candidates in a text, in order, for one default region (numbers written in
// international form are found in any region).
class PhoneNumberFinder {
public:
    // The most candidates reported for one text; nothing a reader returns as one line holds that many.
    static constexpr std::size_t candidateLimit = 256;

    explicit PhoneNumberFinder(std::string region);

    // The finder of the process for the region of the default locale (the United States when it names none).
    // Absent when the number library cannot be set up.
    static const PhoneNumberFinder* shared();

    const std::string& region() const { return region_; }

    struct Candidates {
        // Half-open UTF-16 spans, in order.
        std::vector<std::pair<int32_t, int32_t>> spans;
        // False when a limit ended the search before the end of the text: numbers after the last span may be
        // missing.
        bool complete = true;
    };

    // The candidates in the text, up to candidateLimit of them. The number library is slow on text dense with
    // digits, so a text gets 250 ms of its processor time at most; no real line comes near that. Either limit ends
    // the search early and makes the result incomplete.
    Candidates candidates(const icu::UnicodeString& text) const;

private:
    std::string region_;
};

}  // namespace tavrin

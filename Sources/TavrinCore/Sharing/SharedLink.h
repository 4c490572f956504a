#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "TavrinCore/Foundation/ISODate.h"
#include "TavrinCore/Foundation/JSONTree.h"

namespace tavrin {

class JSONDecoder;

// One share link made on this installation, as the local library of links keeps it. The delete token lives only
// here.
struct SharedLink {
    // To the millisecond, for any year a service or a file may name.
    using Date = ISODate::Milliseconds;

    enum class Kind { video, image };
    enum class State { uploading, ready, deleteFailed };

    std::string id;
    // The public address, absolute.
    std::string url;
    std::string title;
    Kind kind = Kind::video;
    // 0 for an image.
    double durationMs = 0;
    // Absent once forgotten, so that the link is never offered for reuse.
    std::optional<std::string> contentHash;
    Date createdAt;
    // Absent when the link does not expire.
    std::optional<Date> expiresAt;
    std::string deleteToken;
    State state = State::uploading;

    bool operator==(const SharedLink&) const = default;

    // "Expired", "Expires today", "Expires in 1 day" or "Expires in N days" (days rounded up); none without a date.
    static std::optional<std::string> expiryText(const std::optional<Date>& expiresAt, Date now);
    std::optional<std::string> expiryText(Date now) const { return expiryText(expiresAt, now); }

    static std::string_view rawValue(Kind kind);
    static std::string_view rawValue(State state);
    static std::optional<Kind> kindFrom(std::string_view text);
    static std::optional<State> stateFrom(std::string_view text);

    // The object of the library file: sorted keys, whole-second UTC dates, absent values left out.
    JSONTree encode() const;
    // Throws DecodingError for a record the library can't hold.
    static SharedLink decode(const JSONDecoder& decoder);
};

}  // namespace tavrin

#include "TavrinCore/Sharing/SharedLink.h"

#include <QUrl>

#include <cmath>

#include "TavrinCore/Foundation/ISODate.h"
#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {

namespace {

constexpr double secondsPerDay = 86'400;

SharedLink::Date storedDate(const JSONDecoder& decoder) {
    const auto text = decoder.decode<std::string>();
    if (const auto date = ISODate::parse(text, ISODate::Fraction::none)) {
        return *date;
    }
    decoder.dataCorrupted("Expected date string to be ISO8601-formatted.");
}

}  // namespace

std::optional<std::string> SharedLink::expiryText(const std::optional<Date>& expiresAt, Date now) {
    if (!expiresAt) {
        return std::nullopt;
    }
    const double remaining = std::chrono::duration<double>(*expiresAt - now).count();
    if (remaining <= 0) {
        return "Expired";
    }
    if (remaining < secondsPerDay) {
        return "Expires today";
    }
    const auto days = static_cast<long long>(std::ceil(remaining / secondsPerDay));
    if (days == 1) {
        return "Expires in 1 day";
    }
    return "Expires in " + std::to_string(days) + " days";
}

std::string_view SharedLink::rawValue(Kind kind) { return kind == Kind::image ? "image" : "video"; }

std::string_view SharedLink::rawValue(State state) {
    switch (state) {
    case State::uploading:
        return "uploading";
    case State::ready:
        return "ready";
    case State::deleteFailed:
        return "deleteFailed";
    }
    return "uploading";
}

std::optional<SharedLink::Kind> SharedLink::kindFrom(std::string_view text) {
    for (const Kind kind : {Kind::video, Kind::image}) {
        if (rawValue(kind) == text) {
            return kind;
        }
    }
    return std::nullopt;
}

std::optional<SharedLink::State> SharedLink::stateFrom(std::string_view text) {
    for (const State state : {State::uploading, State::ready, State::deleteFailed}) {
        if (rawValue(state) == text) {
            return state;
        }
    }
    return std::nullopt;
}

JSONTree SharedLink::encode() const {
    JSONTree object = JSONTree::object();
    object["id"] = id;
    object["url"] = url;
    object["title"] = title;
    object["kind"] = rawValue(kind);
    object["durationMs"] = durationMs;
    if (contentHash) {
        object["contentHash"] = *contentHash;
    }
    object["createdAt"] = ISODate::wholeSeconds(createdAt);
    if (expiresAt) {
        object["expiresAt"] = ISODate::wholeSeconds(*expiresAt);
    }
    object["deleteToken"] = deleteToken;
    object["state"] = rawValue(state);
    return object;
}

SharedLink SharedLink::decode(const JSONDecoder& decoder) {
    if (!decoder.tree().isObject()) {
        decoder.typeMismatch("Dictionary");
    }
    SharedLink link;
    link.id = decoder.required<std::string>("id");
    link.url = decoder.required<std::string>("url");
    const QUrl parsed(QString::fromStdString(link.url), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isRelative()) {
        decoder.member("url").dataCorrupted("Invalid URL string.");
    }
    link.title = decoder.required<std::string>("title");
    if (const auto kind = decoder.optional<std::string>("kind")) {
        const auto known = kindFrom(*kind);
        if (!known) {
            decoder.member("kind").dataCorrupted("Cannot initialize Kind from invalid String value " + *kind);
        }
        link.kind = *known;
    }
    link.durationMs = decoder.value<double>("durationMs", 0);
    link.contentHash = decoder.optional<std::string>("contentHash");
    (void)decoder.required<std::string>("createdAt");
    link.createdAt = storedDate(decoder.member("createdAt"));
    if (decoder.hasValue("expiresAt")) {
        link.expiresAt = storedDate(decoder.member("expiresAt"));
    }
    link.deleteToken = decoder.required<std::string>("deleteToken");
    const auto state = decoder.required<std::string>("state");
    const auto known = stateFrom(state);
    if (!known) {
        decoder.member("state").dataCorrupted("Cannot initialize State from invalid String value " + state);
    }
    link.state = *known;
    return link;
}

}  // namespace tavrin

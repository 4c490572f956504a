#include "TavrinCore/Sharing/RemoteLink.h"

#include "TavrinCore/Foundation/JSONCoding.h"
#include "TavrinCore/Sharing/ShareReplyFields.h"

namespace tavrin {

RemoteLink RemoteLink::decode(const JSONDecoder& decoder) {
    if (!decoder.tree().isObject()) {
        decoder.typeMismatch("Dictionary");
    }
    RemoteLink link;
    link.id = decoder.required<std::string>("id");
    link.url = ShareReplyFields::url(decoder, "url");
    link.title = decoder.required<std::string>("title");
    const auto* kind = decoder.tree().find("kind");
    const auto known = kind && kind->stringIf() ? SharedLink::kindFrom(*kind->stringIf()) : std::nullopt;
    link.kind = known.value_or(SharedLink::Kind::video);
    link.durationMs = decoder.value<double>("durationMs", 0);
    link.bytes = decoder.value<std::int64_t>("bytes", 0);
    link.createdAt = ShareReplyFields::date(decoder, "createdAt");
    link.expiresAt = ShareReplyFields::lenientDate(decoder, "expiresAt");
    return link;
}

RemoteLinkPage RemoteLinkPage::decode(const JSONDecoder& decoder) {
    if (!decoder.tree().isObject()) {
        decoder.typeMismatch("Dictionary");
    }
    RemoteLinkPage page;
    const JSONDecoder list = decoder.member("links");
    if (!list.tree().isArray()) {
        list.typeMismatch("Array");
    }
    for (std::size_t i = 0; i < list.count(); ++i) {
        page.links.push_back(RemoteLink::decode(list.element(i)));
    }
    page.next = decoder.optional<std::string>("next");
    page.email = decoder.optional<std::string>("email");
    return page;
}

}  // namespace tavrin

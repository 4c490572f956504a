#include <gtest/gtest.h>

#include "TavrinCore/Media/HLSPlaylist.h"

namespace tavrin {
namespace {

using Names = std::vector<std::string>;

TEST(HLSPlaylist, ListsTheInitialisationSegmentFirstThenMediaSegments) {
    const struct {
        const char* name;
        std::string text;
        Names expected;
    } cases[] = {
        {"as written",
         "#EXTM3U\n#EXT-X-VERSION:6\n#EXT-X-MAP:URI=\"c-0000.mp4\"\n#EXTINF:2.0,\nc-0001.m4s\n#EXTINF:2.0,\nc-0002.m4s\n"
         "#EXT-X-ENDLIST\n",
         {"c-0000.mp4", "c-0001.m4s", "c-0002.m4s"}},
        {"map after segments, no end tag", "#EXTM3U\na.m4s\n#EXT-X-MAP:URI=\"init.mp4\"\nb.m4s",
         {"init.mp4", "a.m4s", "b.m4s"}},
        {"two maps: the later first", "#EXT-X-MAP:URI=\"one.mp4\"\n#EXT-X-MAP:URI=\"two.mp4\"\nx.m4s",
         {"two.mp4", "one.mp4", "x.m4s"}},
        {"map without a closing quote or URI", "#EXT-X-MAP:URI=\"open\n#EXT-X-MAP:BYTERANGE=1\nx.m4s", {"x.m4s"}},
        {"CR LF, CR, VT, FF and Unicode breaks",
         "#EXTM3U\r\n#EXT-X-MAP:URI=\"i.mp4\"\r\na.m4s\rb.m4s\vc.m4s\fd.m4s\xC2\x85" "e.m4s\xE2\x80\xA8" "f.m4s\xE2\x80\xA9g.m4s",
         {"i.mp4", "a.m4s", "b.m4s", "c.m4s", "d.m4s", "e.m4s", "f.m4s", "g.m4s"}},
        {"blank lines, including Unicode spaces", "\n \t\n\xC2\xA0\n\xE3\x80\x80\nx.m4s\n\n", {"x.m4s"}},
        {"names are not trimmed", "x.m4s \n", {"x.m4s "}},
        {"only tags", "#EXTM3U\n#EXT-X-ENDLIST\n", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HLSPlaylist::segmentNames(c.text), c.expected) << c.name;
    }
}

TEST(HLSPlaylist, ChecksUTF8) {
    EXPECT_TRUE(HLSPlaylist::isUTF8("plain \xC3\xA9 \xE2\x80\xA8 \xF0\x9F\x98\x80"));
    for (const char* bad : {"\xFF", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xE2\x28\xA1"}) {
        EXPECT_FALSE(HLSPlaylist::isUTF8(bad)) << bad;
    }
}

}  // namespace
}  // namespace tavrin

#include <gtest/gtest.h>

#include "H264Builders.h"
#include "TavrinCore/Export/H264AnnexB.h"
#include "TavrinCore/Export/H264StreamError.h"

namespace tavrin {
namespace {

using testing::shapeText;

using testing::Bytes;

// A slice NAL unit: header byte, first_mb_in_slice, then filler.
Bytes slice(int type, std::uint32_t firstMB, std::size_t size = 8) {
    H264Bits::Writer writer;
    writer.u(8, static_cast<std::uint32_t>(0x60 | type));
    writer.ue(firstMB);
    writer.bit(1);
    Bytes nal = writer.take();
    while (nal.size() < size) {
        nal.push_back(0x5A);
    }
    return nal;
}

TEST(H264AnnexB, SplitsAStreamAtItsStartCodes) {
    const Bytes stream{0x00, 0x00, 0x00, 0x01, 0x67, 0x64, 0x00, 0x00, 0x00, 0x01,
                       0x68, 0xEE, 0x00, 0x00, 0x01, 0x65, 0x88, 0x80, 0x00, 0x00};
    EXPECT_EQ(H264AnnexB::nalUnits(stream), (std::vector<Bytes>{{0x67, 0x64}, {0x68, 0xEE}, {0x65, 0x88, 0x80}}));

    struct Case {
        Bytes stream;
        std::vector<Bytes> units;
    };
    const Case cases[] = {
        {{}, {}},
        {{0x00, 0x01}, {}},
        {{0x00, 0x00, 0x01}, {}},
        {{0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01}, {}},
        {{0x12, 0x34, 0x56, 0x78}, {}},
        {{0x12, 0x34, 0x00, 0x00, 0x01, 0x09, 0xF0}, {{0x09, 0xF0}}},
        // Emulation prevention keeps 00 00 03 inside a unit.
        {{0x00, 0x00, 0x01, 0x06, 0x00, 0x00, 0x03, 0x01, 0x80}, {{0x06, 0x00, 0x00, 0x03, 0x01, 0x80}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(H264AnnexB::nalUnits(c.stream), c.units);
    }
}

TEST(H264AnnexB, GroupsUnitsIntoPictures) {
    const Bytes sps = testing::makeSPS({});
    const Bytes pps = testing::makePPS({});
    const auto units = H264AnnexB::accessUnits({sps, pps, slice(5, 0), slice(1, 0), slice(1, 120), Bytes{0x0C}});
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].nals, (std::vector<Bytes>{sps, pps, slice(5, 0)}));
    EXPECT_TRUE(units[0].isSync);
    EXPECT_TRUE(units[0].hasSlice);
    EXPECT_EQ(units[0].lastFirstMB, 0u);
    EXPECT_EQ(units[1].nals, (std::vector<Bytes>{slice(1, 0), slice(1, 120)}));
    EXPECT_FALSE(units[1].isSync);
    EXPECT_EQ(units[1].lastFirstMB, 120u);

    // Non-slice units open the next picture.
    const auto withDelimiter = H264AnnexB::accessUnits({slice(5, 0), Bytes{0x09, 0xF0}, slice(1, 0)});
    ASSERT_EQ(withDelimiter.size(), 2u);
    EXPECT_EQ(withDelimiter[1].nals.front(), (Bytes{0x09, 0xF0}));
    EXPECT_TRUE(H264AnnexB::accessUnits({sps, pps}).empty());

    struct Case {
        std::vector<Bytes> nals;
        std::string text;
    };
    const Case cases[] = {
        {{slice(1, 0), Bytes{0x06, 0x05, 0x80}, slice(1, 120)}, "first_mb_in_slice 120 out of order"},
        {{slice(1, 0), slice(1, 120), slice(1, 60)}, "first_mb_in_slice 60 out of order"},
        {{slice(1, 7)}, "first_mb_in_slice 7 out of order"},
        {{slice(5, 0), slice(1, 99)}, "picture mixes IDR and non-IDR slices"},
        {{Bytes{0x65}}, "truncated NAL unit"},
        {{Bytes{0x41, 0x00, 0x00, 0x00, 0x00, 0x80}}, "bad Exp-Golomb code"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shapeText([&] { H264AnnexB::accessUnits(c.nals); }), c.text);
    }
}

TEST(H264AnnexB, WrapsOnePictureAsALengthPrefixedSample) {
    const Bytes idr = slice(5, 0, 1000);
    const auto format = std::make_shared<VideoFormat>();
    const auto units = H264AnnexB::accessUnits({testing::makeSPS({}), testing::makePPS({}), Bytes{0x09, 0x10}, idr});
    ASSERT_EQ(units.size(), 1u);
    const VideoSample key = H264AnnexB::sample(units[0], MediaTime::make(2002, 60000), MediaTime::make(1, 30), format);
    ASSERT_EQ(key.size(), 1004u);
    EXPECT_EQ(Bytes(key.data->begin(), key.data->begin() + 5), (Bytes{0x00, 0x00, 0x03, 0xE8, 0x65}));
    EXPECT_EQ(key.attachments.notSync, false);
    EXPECT_EQ(key.attachments.dependsOnOthers, false);
    EXPECT_TRUE(key.isSync());
    EXPECT_EQ(key.pts, MediaTime::make(2002, 60000));
    EXPECT_EQ(key.duration, MediaTime::make(1, 30));
    EXPECT_EQ(key.format, format);

    const auto picture = H264AnnexB::accessUnits({slice(1, 0, 20), slice(1, 40, 30)});
    const VideoSample predicted = H264AnnexB::sample(picture[0], MediaTime::zero(), MediaTime::make(1, 30), format);
    EXPECT_EQ(predicted.size(), 4u + 20 + 4 + 30);
    EXPECT_EQ(predicted.attachments.notSync, true);
    EXPECT_EQ(predicted.attachments.dependsOnOthers, true);
    EXPECT_FALSE(predicted.isSync());
}

}  // namespace
}  // namespace tavrin

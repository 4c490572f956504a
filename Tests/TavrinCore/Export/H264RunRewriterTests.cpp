#include <gtest/gtest.h>

#include "H264Builders.h"
#include "TavrinCore/Export/H264ParameterSets.h"
#include "TavrinCore/Export/H264RunRewriter.h"
#include "TavrinCore/Export/H264StreamError.h"

namespace tavrin {
namespace {

using testing::shapeText;

using testing::Bytes;
using testing::makeSlice;
using testing::SliceSpec;

H264RunRewriter rewriter() {
    return H264RunRewriter(testing::makeSPS(testing::sliceSPS()), testing::makePPS({}));
}

// The slice header fields a rewrite must keep, read back from a slice made by makeSlice.
struct Header {
    std::uint32_t firstMB, sliceType, ppsID, frameNum, pocLsb, cabacInitIdc, qpDeltaCode;
    std::int64_t end;
    bool operator==(const Header&) const = default;
};

Header parse(const Bytes& nal, const SliceSpec& spec) {
    const Bytes rbsp = H264Bits::unescape(nal);
    H264Bits::Reader r(rbsp, 8);
    Header h{};
    h.firstMB = r.ue();
    h.sliceType = r.ue();
    h.ppsID = r.ue();
    h.frameNum = r.u(4);
    if (spec.idr) {
        r.ue();
    }
    h.pocLsb = r.u(6);
    if (spec.sliceType % 5 == 0) {
        if (r.u(1) == 1) {
            r.ue();
        }
        if (r.u(1) == 1) {
            for (std::uint32_t v = r.ue(); v != 3; v = r.ue()) {
                r.ue();
            }
        }
    }
    if (spec.refIdc != 0) {
        if (spec.idr) {
            r.u(2);
        } else if (r.u(1) == 1) {
            for (std::uint32_t op = r.ue(); op != 0; op = r.ue()) {
                if (op != 5) {
                    r.ue();
                }
                if (op == 3) {
                    r.ue();
                }
            }
        }
    }
    if (spec.sliceType % 5 == 0) {
        h.cabacInitIdc = r.ue();
    }
    h.qpDeltaCode = r.ue();
    if (r.ue() != 1) {
        r.ue();
        r.ue();
    }
    h.end = r.position();
    return h;
}

TEST(H264RunRewriter, RenumbersTheLanesSets) {
    const H264RunRewriter rw = rewriter();
    EXPECT_EQ(rw.originalSPS, testing::makeSPS(testing::sliceSPS()));
    EXPECT_EQ(rw.originalPPS, testing::makePPS({}));
    EXPECT_EQ(H264SPS(rw.sps).id, 1u);
    EXPECT_EQ(H264PPS(rw.pps).id, 1u);
    EXPECT_EQ(H264PPS(rw.pps).spsID, 1u);
    EXPECT_EQ(rw.spsFields.id, 0u);
    EXPECT_EQ(rw.spsFields.log2MaxFrameNum, 4);
    EXPECT_EQ(rw.spsFields.log2MaxPocLsb, 6);
}

TEST(H264RunRewriter, PointsSlicesAtPPS1AndRealignsTheirData) {
    const H264RunRewriter rw = rewriter();
    // Find P slice headers that end 3 bits and 1 bit before a byte boundary by varying slice_qp_delta's code.
    for (const int bitsBefore : {3, 1}) {
        SliceSpec spec;
        spec.sliceType = 0;
        std::optional<testing::BuiltSlice> built;
        for (std::uint32_t code = 0; code < 64 && !built; ++code) {
            spec.qpDeltaCode = code;
            const testing::BuiltSlice candidate = makeSlice(spec);
            if ((8 - candidate.headerEnd % 8) % 8 == bitsBefore) {
                built = candidate;
            }
        }
        ASSERT_TRUE(built) << bitsBefore;
        const Bytes rewritten = rw.rewriteSlice(built->nal);
        const Header before = parse(built->nal, spec);
        const Header after = parse(rewritten, spec);
        EXPECT_EQ(after.ppsID, 1u);
        EXPECT_EQ(after.end, before.end + 2) << "ue(1) is two bits longer than ue(0)";
        EXPECT_EQ(Header({before.firstMB, before.sliceType, 1, before.frameNum, before.pocLsb, before.cabacInitIdc,
                          before.qpDeltaCode, before.end + 2}),
                  after);
        // The new header ends 1 bit before the boundary (one alignment bit), or 1 bit after it (seven).
        const int alignment = static_cast<int>((8 - after.end % 8) % 8);
        EXPECT_EQ(alignment, bitsBefore == 3 ? 1 : 7);
        const Bytes rbsp = H264Bits::unescape(rewritten);
        H264Bits::Reader reader(rbsp, after.end);
        EXPECT_EQ(reader.u(alignment), (1u << alignment) - 1) << "cabac_alignment_one_bits";
        const Bytes data(rbsp.begin() + reader.position() / 8, rbsp.end());
        EXPECT_EQ(data, spec.data) << "the slice data bytes are the input's";
    }
}

TEST(H264RunRewriter, ParsesEveryHeaderShapeItAccepts) {
    const H264RunRewriter rw = rewriter();
    const SliceSpec shapes[] = {
        {.idr = true, .sliceType = 7, .idrPicID = 5},
        {.idr = true, .refIdc = 0, .sliceType = 2},
        {.sliceType = 0, .overrideRefs = true, .refsMinus1 = 2, .modifications = {0, 4, 1, 0, 2, 9, 3}},
        {.sliceType = 5, .markings = {1, 3, 2, 8, 3, 1, 2, 4, 5, 5, 6, 7, 0}},
        {.refIdc = 0, .sliceType = 0, .cabacInitIdc = 2, .qpDeltaCode = 17, .deblockingIdc = 1},
        {.firstMB = 300, .sliceType = 2, .deblockingIdc = 2},
    };
    for (const SliceSpec& spec : shapes) {
        const testing::BuiltSlice built = makeSlice(spec);
        const Bytes rewritten = rw.rewriteSlice(built.nal);
        const Header before = parse(built.nal, spec);
        const Header after = parse(rewritten, spec);
        EXPECT_EQ(after.ppsID, 1u);
        EXPECT_EQ(after.end, before.end + 2);
        EXPECT_EQ(after.firstMB, before.firstMB);
        EXPECT_EQ(after.qpDeltaCode, before.qpDeltaCode);
        const Bytes rbsp = H264Bits::unescape(rewritten);
        EXPECT_EQ(Bytes(rbsp.end() - static_cast<std::ptrdiff_t>(spec.data.size()), rbsp.end()), spec.data);
    }
}

TEST(H264RunRewriter, RefusesSlicesItCannotRewrite) {
    const H264RunRewriter rw = rewriter();
    struct Case {
        Bytes nal;
        std::string text;
    };
    const Case cases[] = {
        {Bytes{}, "empty NAL unit"},
        {makeSlice({.ppsID = 1}).nal, "slice names a PPS other than 0"},
        {makeSlice({.sliceType = 1}).nal, "slice type 1"},
        {makeSlice({.sliceType = 8}).nal, "slice type 8"},
        {makeSlice({.idr = true, .sliceType = 5}).nal, "IDR slice of type 5"},
        {makeSlice({.sliceType = 0, .modifications = {4, 0}}).nal, "modification_of_pic_nums_idc 4"},
        {makeSlice({.sliceType = 0, .markings = {7, 0}}).nal, "memory_management_control_operation 7"},
        {[] {
             Bytes nal = makeSlice({.sliceType = 2, .qpDeltaCode = 1}).nal;
             nal.resize(2);
             return nal;
         }(),
         "truncated NAL unit"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shapeText([&] { rw.rewriteSlice(c.nal); }), c.text);
    }
    // A zero among the alignment bits means the header was misread.
    SliceSpec spec;
    spec.sliceType = 2;
    testing::BuiltSlice built;
    for (std::uint32_t code = 0;; ++code) {
        spec.qpDeltaCode = code;
        built = makeSlice(spec);
        if (built.headerEnd % 8 != 0) {
            break;
        }
    }
    Bytes rbsp = H264Bits::unescape(built.nal);
    rbsp[static_cast<std::size_t>(built.headerEnd / 8)] &= static_cast<std::uint8_t>(~(0x80 >> (built.headerEnd % 8)));
    EXPECT_EQ(shapeText([&] { rw.rewriteSlice(H264Bits::escape(rbsp)); }), "slice header misparsed (alignment bits)");
}

TEST(H264RunRewriter, TurnsARunIntoSamplesOfTheMergedFormat) {
    const H264RunRewriter rw = rewriter();
    const auto merged = std::make_shared<VideoFormat>();
    const auto idr = makeSlice({.idr = true, .sliceType = 7}).nal;
    const auto p1 = makeSlice({.sliceType = 5, .frameNum = 1}).nal;
    const auto p2a = makeSlice({.sliceType = 5, .frameNum = 2}).nal;
    const auto p2b = makeSlice({.firstMB = 60, .sliceType = 5, .frameNum = 2}).nal;
    const Bytes run = testing::annexB({rw.originalSPS, rw.originalPPS, idr, p1, p2a, p2b});
    const std::vector<MediaTime> pts{MediaTime::make(0, 30), MediaTime::make(1, 30), MediaTime::make(2, 30)};

    const auto units = rw.rewrittenUnits(run);
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0].nals.size(), 3u) << "the in-band sets stay to mark where the picture begins";
    EXPECT_EQ(units[0].nals[2], rw.rewriteSlice(idr));

    const auto samples = rw.sampleBuffers(run, pts, MediaTime::make(1, 30), true, merged);
    ASSERT_EQ(samples.size(), 3u);
    const Bytes idrRewritten = rw.rewriteSlice(idr);
    EXPECT_EQ(samples[0].size(), 4 + idrRewritten.size()) << "sets travel in the format";
    EXPECT_TRUE(samples[0].isSync());
    EXPECT_FALSE(samples[1].isSync());
    EXPECT_EQ(samples[2].size(), 8 + rw.rewriteSlice(p2a).size() + rw.rewriteSlice(p2b).size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        EXPECT_EQ(samples[i].pts, pts[i]);
        EXPECT_EQ(samples[i].format, merged);
    }
    // A continuation need not start with an IDR.
    EXPECT_EQ(rw.sampleBuffers(testing::annexB({p1}), {pts[0]}, pts[1], false, merged).size(), 1u);

    std::vector<MediaTime> thirty(30, MediaTime::zero());
    std::vector<Bytes> twentyNine{idr};
    for (int i = 1; i < 29; ++i) {
        twentyNine.push_back(p1);
    }
    const auto text = [&](const Bytes& stream, const std::vector<MediaTime>& times, bool startsRun) {
        return shapeText([&] { rw.sampleBuffers(stream, times, pts[1], startsRun, merged); });
    };
    EXPECT_EQ(text(testing::annexB(twentyNine), thirty, true), "29 pictures for 30 frames");
    EXPECT_EQ(text(testing::annexB({p1, p2a}), {pts[0], pts[1]}, true), "run doesn't start with an IDR");
    EXPECT_EQ(text(testing::annexB({}), {}, true), "run doesn't start with an IDR");
    EXPECT_EQ(text(testing::annexB({idr, Bytes{0x06, 0x05, 0x01, 0x80}, p1}), {pts[0], pts[1]}, true),
              "NAL unit type 6");
    EXPECT_EQ(text(testing::annexB({testing::makeSPS({.level = 41}), idr}), {pts[0]}, true), "in-band SPS changed");
    EXPECT_EQ(text(testing::annexB({testing::makePPS({.id = 0, .tail = {0}}), idr}), {pts[0]}, true),
              "in-band PPS changed");
}

TEST(H264RunRewriter, RefusesLaneSetsItCannotSplice) {
    EXPECT_EQ(shapeText([] {
                  testing::SPSSpec main = testing::sliceSPS();
                  main.profile = 77;
                  H264RunRewriter(testing::makeSPS(main), testing::makePPS({}));
              }),
              "profile 77, expected High (100)");
    EXPECT_EQ(shapeText([] { H264RunRewriter(testing::makeSPS({}), testing::makePPS({.cabac = false})); }), "CAVLC");
    EXPECT_EQ(shapeText([] { H264RunRewriter(testing::makePPS({}), testing::makePPS({})); }), "not an SPS");
}

}  // namespace
}  // namespace tavrin

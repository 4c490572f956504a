#include <gtest/gtest.h>

#include "H264Builders.h"
#include "Support/EncoderFixtures.h"
#include "Support/OpenH264TestLane.h"
#include "Support/X264TestLane.h"
#include "TavrinCore/Export/H264PPS.h"
#include "TavrinCore/Export/H264ParameterSets.h"
#include "TavrinCore/Export/H264SPS.h"
#include "TavrinCore/Export/H264StreamError.h"
#include "TavrinCore/Export/LibavSessionFactory.h"

namespace tavrin {
namespace {

using testing::shapeText;

using testing::Bytes;
using testing::makePPS;
using testing::makeSPS;
using testing::PPSSpec;
using testing::SPSSpec;

// The RBSP bits of a unit from a position to another, as text.
std::string bitsBetween(const Bytes& nal, std::int64_t from, std::int64_t to) {
    const Bytes rbsp = H264Bits::unescape(nal);
    H264Bits::Reader reader(rbsp, from);
    std::string out;
    for (std::int64_t i = from; i < to; ++i) {
        out += reader.u(1) == 1 ? '1' : '0';
    }
    return out;
}

TEST(H264SPS, ParsesTheFieldsSliceHeadersNeed) {
    SPSSpec high;
    high.log2MaxFrameNumMinus4 = 5;
    high.log2MaxPocLsbMinus4 = 3;
    const H264SPS sps(makeSPS(high));
    EXPECT_EQ(sps.profile, 100);
    EXPECT_EQ(sps.id, 0u);
    EXPECT_EQ(sps.chromaFormat, 1);
    EXPECT_EQ(sps.bitDepthLuma, 0);
    EXPECT_EQ(sps.log2MaxFrameNum, 9);
    EXPECT_EQ(sps.pocType, 0);
    EXPECT_EQ(sps.log2MaxPocLsb, 7);
    EXPECT_EQ(sps.width, 1920);
    EXPECT_EQ(sps.height, 1080);
    // NAL header, profile, constraints and level (32 bits), then id 0 as the single bit 1.
    EXPECT_EQ(sps.afterID, 33);
    EXPECT_EQ(sps.nal, makeSPS(high));

    SPSSpec main;
    main.profile = 77;
    main.pocType = 2;
    main.id = 3;
    main.widthInMbsMinus1 = 79;
    main.heightInMapUnitsMinus1 = 44;
    main.crop[1] = 2;
    main.crop[3] = 0;
    const H264SPS mainSPS(makeSPS(main));
    EXPECT_EQ(mainSPS.profile, 77);
    EXPECT_EQ(mainSPS.id, 3u);
    EXPECT_EQ(mainSPS.chromaFormat, 1) << "Main profile carries no chroma fields";
    EXPECT_EQ(mainSPS.bitDepthLuma, 0);
    EXPECT_EQ(mainSPS.bitDepthChroma, 0);
    EXPECT_EQ(mainSPS.pocType, 2);
    EXPECT_EQ(mainSPS.log2MaxPocLsb, 0);
    EXPECT_EQ(mainSPS.width, 1280 - 4);
    EXPECT_EQ(mainSPS.height, 720);
}

TEST(H264SPS, RefusesShapesItDoesNotHandle) {
    const auto with = [](auto change) {
        SPSSpec spec;
        change(spec);
        return makeSPS(spec);
    };
    struct Case {
        Bytes nal;
        std::string text;
    };
    const Case cases[] = {
        {with([](SPSSpec& s) { s.scalingMatrix = true; }), "SPS scaling matrices"},
        {with([](SPSSpec& s) { s.bitDepthLumaMinus8 = 2; }), "chroma format 1, bit depth +2"},
        {with([](SPSSpec& s) { s.chromaFormat = 2; }), "chroma format 2, bit depth +0"},
        {with([](SPSSpec& s) { s.chromaFormat = 3; }), "chroma format 3, bit depth +0"},
        {with([](SPSSpec& s) { s.pocType = 1; }), "pic_order_cnt_type 1"},
        {with([](SPSSpec& s) { s.pocType = 3; }), "pic_order_cnt_type 3"},
        {with([](SPSSpec& s) { s.frameMbsOnly = false; }), "interlaced (frame_mbs_only_flag 0)"},
        {makePPS({}), "not an SPS"},
        {Bytes{0x67, 0x64, 0x00, 0x28}, "not an SPS"},
        {Bytes{0x67, 0x64, 0x00, 0x28, 0x00, 0x00, 0x00, 0x00, 0x80}, "bad Exp-Golomb code"},
        {Bytes{0x67, 0x64, 0x00, 0x28, 0xAC}, "truncated NAL unit"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shapeText([&] { H264SPS{c.nal}; }), c.text);
    }
}

TEST(H264SPS, RenumbersOnlyItsID) {
    SPSSpec spec;
    spec.log2MaxFrameNumMinus4 = 2;
    spec.tail = {1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const H264SPS sps(makeSPS(spec));
    const H264SPS renumbered(sps.renumbered(1));
    EXPECT_EQ(renumbered.id, 1u);
    // ue(0) is "1", ue(1) is "010": two bits longer, and every bit after the id the same.
    EXPECT_EQ(renumbered.end - renumbered.afterID, sps.end - sps.afterID);
    EXPECT_EQ(renumbered.end, sps.end + 2);
    EXPECT_EQ(bitsBetween(renumbered.nal, renumbered.afterID, renumbered.end),
              bitsBetween(sps.nal, sps.afterID, sps.end));
    EXPECT_EQ(bitsBetween(renumbered.nal, 0, 32), bitsBetween(sps.nal, 0, 32));
    EXPECT_EQ(renumbered.width, sps.width);
    EXPECT_EQ(renumbered.height, sps.height);
    EXPECT_EQ(renumbered.log2MaxFrameNum, sps.log2MaxFrameNum);
    EXPECT_EQ(renumbered.pocType, sps.pocType);
    EXPECT_EQ(renumbered.log2MaxPocLsb, sps.log2MaxPocLsb);
    // The long run of zeros in the tail needed emulation prevention both times.
    EXPECT_EQ(renumbered.renumbered(0), sps.nal);
}

TEST(H264PPS, ParsesRenumbersAndRefusesSliceGroups) {
    PPSSpec spec;
    spec.id = 2;
    spec.spsID = 5;
    spec.weightedBipred = 2;
    spec.bottomFieldPicOrder = true;
    const H264PPS pps(makePPS(spec));
    EXPECT_EQ(pps.id, 2u);
    EXPECT_EQ(pps.spsID, 5u);
    EXPECT_TRUE(pps.cabac);
    EXPECT_TRUE(pps.bottomFieldPicOrder);
    EXPECT_FALSE(pps.weightedPred);
    EXPECT_EQ(pps.weightedBipred, 2);
    EXPECT_TRUE(pps.deblockingControl);
    EXPECT_FALSE(pps.redundantPicCount);

    const H264PPS renumbered(pps.renumbered(1));
    EXPECT_EQ(renumbered.id, 1u);
    EXPECT_EQ(renumbered.spsID, 1u) << "a renumbered PPS names the SPS of its own id";
    EXPECT_EQ(bitsBetween(renumbered.nal, renumbered.afterIDs, renumbered.end),
              bitsBetween(pps.nal, pps.afterIDs, pps.end));
    EXPECT_EQ(renumbered.weightedBipred, 2);

    PPSSpec groups;
    groups.sliceGroupsMinus1 = 1;
    EXPECT_EQ(shapeText([&] { H264PPS{makePPS(groups)}; }), "slice groups");
    EXPECT_EQ(shapeText([] { H264PPS{Bytes{0x68}}; }), "not a PPS");
    EXPECT_EQ(shapeText([] { H264PPS{makeSPS({})}; }), "not a PPS");
}

// --- Formats and merging ---

std::shared_ptr<const VideoFormat> hardwareFormat(const SPSSpec& sps = {}, const PPSSpec& pps = {}) {
    VideoFormat like;
    like.extensions.colorPrimaries = AVCOL_PRI_BT709;
    like.extensions.atoms["pasp"] = {0, 0, 0, 1, 0, 0, 0, 1};
    return H264ParameterSets::format({makeSPS(sps), makePPS(pps)}, &like, 1920, 1080);
}

SPSSpec laneSPS() {
    SPSSpec spec;
    spec.constraints = 0x0C;
    spec.level = 42;
    spec.log2MaxFrameNumMinus4 = 3;
    spec.pocType = 2;
    spec.tail = {1, 0, 0, 1};
    return spec;
}

TEST(H264ParameterSets, BuildsTheAVCCRecord) {
    SPSSpec sps;
    sps.constraints = 0x40;
    const auto format = hardwareFormat(sps);
    const Bytes spsBytes = makeSPS(sps);
    const Bytes ppsBytes = makePPS({});
    Bytes expected{0x01, 100, 0x40, 40, 0xFF, 0xE1, 0x00, static_cast<std::uint8_t>(spsBytes.size())};
    expected.insert(expected.end(), spsBytes.begin(), spsBytes.end());
    expected.insert(expected.end(), {0x01, 0x00, static_cast<std::uint8_t>(ppsBytes.size())});
    expected.insert(expected.end(), ppsBytes.begin(), ppsBytes.end());
    expected.insert(expected.end(), {0xFD, 0xF8, 0xF8, 0x00});
    EXPECT_EQ(format->configuration(), expected);
    EXPECT_EQ(format->codecType, "avc1");
    EXPECT_EQ(H264ParameterSets::parameterSets(*format), (std::vector<Bytes>{spsBytes, ppsBytes}));
    EXPECT_EQ(format->extensions.colorPrimaries, AVCOL_PRI_BT709) << "extensions come from the like format";
    EXPECT_TRUE(format->extensions.atoms.contains("pasp"));

    SPSSpec main;
    main.profile = 77;
    const auto mainFormat = H264ParameterSets::format({makeSPS(main), makePPS({})}, nullptr, 1920, 1080);
    EXPECT_EQ(mainFormat->configuration().back(), makePPS({}).back()) << "no High-profile bytes for Main";

    EXPECT_EQ(shapeText([] { H264ParameterSets::format({makePPS({})}, nullptr, 16, 16); }), "0 SPS and 1 PPS");
    EXPECT_EQ(shapeText([] { H264ParameterSets::format({makeSPS({})}, nullptr, 16, 16); }), "1 SPS and 0 PPS");
    Bytes huge(65536, 0x11);
    huge[0] = 0x68;
    EXPECT_EQ(shapeText([&] { H264ParameterSets::format({makeSPS({}), huge}, nullptr, 16, 16); }), "1 SPS and 1 PPS");
    EXPECT_EQ(shapeText([&] {
                  H264ParameterSets::format({makeSPS({}), makeSPS(main), makePPS({})}, nullptr, 16, 16);
              }),
              "SPS profiles differ");
    EXPECT_EQ(shapeText([&] {
                  H264ParameterSets::format({makeSPS({}), makePPS({})}, nullptr, 0, 16);
              }),
              "coreMedia(-12710)");
    // Units that are no parameter sets are ignored.
    EXPECT_EQ(H264ParameterSets::parameterSets(
                  *H264ParameterSets::format({Bytes{0x09, 0xF0}, makeSPS({}), Bytes{}, makePPS({})}, nullptr, 8, 8))
                  .size(),
              2u);
}

TEST(H264ParameterSets, MergesTheLanesPairUnderID1) {
    const auto hardware = hardwareFormat();
    const Bytes cpuSPS = makeSPS(laneSPS());
    const Bytes cpuPPS = makePPS({.tail = {0}});
    const auto merged = H264ParameterSets::merged(*hardware, cpuSPS, cpuPPS);
    const std::vector<Bytes> sets = H264ParameterSets::parameterSets(*merged);
    ASSERT_EQ(sets.size(), 4u);
    EXPECT_EQ(sets[0], makeSPS({}));
    EXPECT_EQ(sets[2], makePPS({}));
    const H264SPS laneSet(sets[1]);
    const H264PPS lanePPS(sets[3]);
    EXPECT_EQ(laneSet.id, 1u);
    EXPECT_EQ(laneSet.log2MaxFrameNum, 7);
    EXPECT_EQ(lanePPS.id, 1u);
    EXPECT_EQ(lanePPS.spsID, 1u);
    EXPECT_EQ(H264SPS(sets[0]).id, 0u);

    const Bytes& record = merged->configuration();
    // 01, profile, AND of the constraint bytes (0x00 & 0x0C), the larger level, FF, E2.
    EXPECT_EQ(Bytes(record.begin(), record.begin() + 6), (Bytes{0x01, 100, 0x00, 42, 0xFF, 0xE2}));
    const std::size_t ppsCountAt = 6 + 2 + sets[0].size() + 2 + sets[1].size();
    EXPECT_EQ(record[ppsCountAt], 0x02);
    EXPECT_EQ(Bytes(record.end() - 4, record.end()), (Bytes{0xFD, 0xF8, 0xF8, 0x00}));
    EXPECT_EQ(merged->extensions, [&] {
        VideoFormat::Extensions extensions = hardware->extensions;
        extensions.atoms["avcC"] = record;
        return extensions;
    }());
    EXPECT_EQ(merged->width, 1920);
    EXPECT_EQ(merged->height, 1080);
}

TEST(H264ParameterSets, RefusesMergesItCannotSplice) {
    const Bytes cpuSPS = makeSPS(laneSPS());
    const Bytes cpuPPS = makePPS({});
    const auto merge = [&](const VideoFormat& hardware, const Bytes& sps, const Bytes& pps) {
        return shapeText([&] { H264ParameterSets::merged(hardware, sps, pps); });
    };
    SPSSpec tall = laneSPS();
    tall.crop[3] = 0;
    EXPECT_EQ(merge(*hardwareFormat(), makeSPS(tall), cpuPPS), "OpenH264 is 1920\u00D71088, hardware 1920\u00D71080");

    const auto three = H264ParameterSets::format({makeSPS({}), makeSPS({.id = 1}), makePPS({})}, nullptr, 1920, 1080);
    EXPECT_EQ(merge(*three, cpuSPS, cpuPPS), "hardware format has 2 SPS and 1 PPS");

    // Id conflicts: the hardware pair must hold id 0, and so must the lane's pair before it is renumbered.
    EXPECT_EQ(merge(*hardwareFormat({.id = 1}, {.spsID = 1}), cpuSPS, cpuPPS),
              "hardware parameter set ids 1/0/1, expected 0");
    EXPECT_EQ(merge(*hardwareFormat({}, {.id = 3}), cpuSPS, cpuPPS), "hardware parameter set ids 0/3/0, expected 0");
    EXPECT_EQ(merge(*hardwareFormat(), cpuSPS, makePPS({.id = 2})), "parameter set ids 0/2/0, expected 0");
    EXPECT_EQ(merge(*hardwareFormat(), makeSPS({.id = 1}), makePPS({.spsID = 1})),
              "parameter set ids 1/0/1, expected 0");

    SPSSpec mainLane = laneSPS();
    mainLane.profile = 77;
    EXPECT_EQ(merge(*hardwareFormat(), makeSPS(mainLane), cpuPPS), "profile 77, expected High (100)");
    SPSSpec mainHardware;
    mainHardware.profile = 77;
    EXPECT_EQ(merge(*hardwareFormat(mainHardware), cpuSPS, cpuPPS), "profiles differ: hardware 77, OpenH264 100");
    EXPECT_EQ(merge(*hardwareFormat(), cpuSPS, makePPS({.cabac = false})), "CAVLC");
    EXPECT_EQ(merge(*hardwareFormat(), cpuSPS, makePPS({.weightedPred = true})), "weighted prediction");
    EXPECT_EQ(merge(*hardwareFormat(), cpuSPS, makePPS({.weightedBipred = 1})), "weighted prediction");
    EXPECT_EQ(merge(*hardwareFormat(), cpuSPS, makePPS({.redundantPicCount = true})), "redundant_pic_cnt");
}

TEST(H264ParameterSets, RetagsHardwareSamplesOntoTheMergedFormat) {
    const auto hardware = hardwareFormat();
    const auto merged = H264ParameterSets::merged(*hardware, makeSPS(laneSPS()), makePPS({}));
    VideoSample sample;
    sample.data = std::make_shared<const Bytes>(Bytes{0, 0, 0, 2, 0x65, 0x88});
    sample.pts = MediaTime::make(1001, 60000);
    sample.duration = MediaTime::make(1, 30);
    sample.attachments = {.notSync = false, .dependsOnOthers = false};
    sample.format = hardware;

    const VideoSample moved = H264ParameterSets::retagged(sample, merged);
    EXPECT_EQ(moved.data, sample.data) << "the same data buffer";
    EXPECT_EQ(moved.format, merged);
    EXPECT_EQ(moved.pts, sample.pts);
    EXPECT_EQ(moved.duration, sample.duration);
    EXPECT_EQ(moved.attachments, sample.attachments);
    EXPECT_EQ(H264ParameterSets::retagged(moved, merged).format, merged);

    VideoSample changed = sample;
    SPSSpec other;
    other.level = 51;
    changed.format = hardwareFormat(other);
    EXPECT_EQ(shapeText([&] { H264ParameterSets::retagged(changed, merged); }),
              "hardware parameter sets changed since the format was merged");
    VideoSample empty = sample;
    empty.data = std::make_shared<const Bytes>();
    EXPECT_EQ(shapeText([&] { H264ParameterSets::retagged(empty, merged); }), "sample without data");
    VideoSample formatless = sample;
    formatless.format = nullptr;
    EXPECT_EQ(shapeText([&] { H264ParameterSets::retagged(formatless, merged); }),
              "sample without a format description");
}

// --- Real encoders ---

TEST(H264ParameterSets, ParsesAndRenumbersTheSetsOfRealEncoders) {
    struct Source {
        std::string name;
        CPUEncoderLane::ParameterSets sets;
        // A software lane's sets must also splice.
        bool lane;
    };
    std::vector<Source> sources;
    sources.push_back({"libx264 lane", testing::X264TestLane({.width = 1920, .height = 1080}).parameterSets(), true});
    if (auto lane = testing::OpenH264TestLane::open(1920, 1080, 30, 22)) {
        sources.push_back({"OpenH264", lane->parameterSets(), true});
    } else {
        ADD_FAILURE() << "OpenH264 (libopenh264.so.7) does not open";
    }
    // The hardware lanes' own sets, as their first format carries them.
    auto session = LibavSessionFactory({.allowVAAPI = false}).make(ExportCodec::h264, 1920, 1080, true);
    ASSERT_TRUE(session);
    ASSERT_EQ(session->prepare({.expectedFrameRate = 30, .quantizer = 24}), 0);
    std::optional<VideoSample> sample;
    ASSERT_EQ(session->encode(testing::indexedPixelBuffer(1920, 1080, 1), MediaTime::zero(), MediaTime::make(1, 30),
                              true, [&](int, std::optional<VideoSample> answer) { sample = std::move(answer); }),
              0);
    session->completeFrames();
    ASSERT_TRUE(sample);
    const std::vector<Bytes> hardwareSets = H264ParameterSets::parameterSets(*sample->format);
    ASSERT_EQ(hardwareSets.size(), 2u);
    sources.push_back({"hardware session", {hardwareSets[0], hardwareSets[1]}, false});

    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        const H264SPS sps(source.sets.sps);
        const H264PPS pps(source.sets.pps);
        EXPECT_EQ(sps.profile, 100);
        EXPECT_EQ(sps.width, 1920);
        EXPECT_EQ(sps.height, 1080);
        EXPECT_EQ(sps.id, 0u);
        EXPECT_EQ(pps.id, 0u);
        EXPECT_TRUE(pps.cabac);
        const H264SPS renumbered(sps.renumbered(1));
        EXPECT_EQ(renumbered.width, 1920);
        EXPECT_EQ(renumbered.height, 1080);
        EXPECT_EQ(renumbered.log2MaxFrameNum, sps.log2MaxFrameNum);
        EXPECT_EQ(renumbered.pocType, sps.pocType);
        EXPECT_EQ(renumbered.log2MaxPocLsb, sps.log2MaxPocLsb);
        EXPECT_EQ(bitsBetween(renumbered.nal, renumbered.afterID, renumbered.end),
                  bitsBetween(sps.nal, sps.afterID, sps.end))
            << "the VUI is carried over bit for bit";
        EXPECT_EQ(H264PPS(pps.renumbered(1)).spsID, 1u);
        if (source.lane) {
            EXPECT_NO_THROW(H264ParameterSets::merged(*sample->format, source.sets.sps, source.sets.pps));
        }
    }
}

}  // namespace
}  // namespace tavrin

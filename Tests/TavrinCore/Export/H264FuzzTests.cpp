#include <gtest/gtest.h>

#include <random>

extern "C" {
#include <libavutil/opt.h>
}

#include "H264Builders.h"
#include "Support/EncoderFixtures.h"
#include "Support/OpenH264TestLane.h"
#include "Support/X264TestLane.h"
#include "TavrinCore/Export/H264AnnexB.h"
#include "TavrinCore/Export/H264ParameterSets.h"
#include "TavrinCore/Export/H264RunRewriter.h"
#include "TavrinCore/Export/H264StreamError.h"
#include "TavrinCore/Export/HEVCParameterSets.h"

namespace tavrin {
namespace {

using testing::Bytes;

// Damages bytes the way broken encoders, files and transports do: flipped bits, cut or grown units, bytes
// replaced, removed, repeated, and runs of zeros that turn into start codes or long Exp-Golomb prefixes.
class Mutator {
public:
    explicit Mutator(std::uint32_t seed) : random_(seed) {}

    Bytes operator()(Bytes bytes) {
        const int steps = 1 + below(4);
        for (int i = 0; i < steps; ++i) {
            mutateOnce(bytes);
        }
        return bytes;
    }

    int below(int n) { return std::uniform_int_distribution<int>(0, std::max(0, n - 1))(random_); }

private:
    void mutateOnce(Bytes& bytes) {
        const auto at = [&] { return static_cast<std::size_t>(below(static_cast<int>(bytes.size()))); };
        switch (below(7)) {
        case 0:
            if (!bytes.empty()) {
                bytes[at()] ^= static_cast<std::uint8_t>(1 << below(8));
            }
            break;
        case 1:
            bytes.resize(static_cast<std::size_t>(below(static_cast<int>(bytes.size()) + 1)));
            break;
        case 2:
            if (!bytes.empty()) {
                bytes[at()] = static_cast<std::uint8_t>(below(256));
            }
            break;
        case 3:
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(bytes.empty() ? 0 : at()),
                         static_cast<std::uint8_t>(below(256)));
            break;
        case 4:
            if (!bytes.empty()) {
                bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at()));
            }
            break;
        case 5:
            if (!bytes.empty()) {
                const std::size_t from = at();
                const std::size_t count = std::min<std::size_t>(bytes.size() - from, 1 + below(6));
                for (std::size_t i = 0; i < count; ++i) {
                    bytes[from + i] = 0;
                }
            }
            break;
        default:
            if (!bytes.empty()) {
                const std::size_t from = at();
                const Bytes copy(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end());
                bytes.insert(bytes.end(), copy.begin(), copy.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(copy.size(), 32)));
            }
            break;
        }
    }

    std::mt19937 random_;
};

// Runs an action on damaged input: it may succeed or throw H264StreamError, and nothing else.
template <typename Action>
void expectErrorsOnly(const char* what, int iteration, Action action) {
    try {
        action();
    } catch (const H264StreamError&) {
    } catch (const std::exception& error) {
        ADD_FAILURE() << what << " #" << iteration << " threw " << error.what();
    }
}

struct Corpus {
    std::vector<Bytes> spsList;
    std::vector<Bytes> ppsList;
    std::vector<Bytes> slices;
    std::vector<Bytes> runs;
    std::vector<Bytes> hevcSets;
};

Corpus makeCorpus() {
    Corpus corpus;
    corpus.spsList = {testing::makeSPS({}), testing::makeSPS(testing::sliceSPS())};
    corpus.ppsList = {testing::makePPS({})};
    for (const testing::SliceSpec& spec :
         {testing::SliceSpec{.sliceType = 0, .overrideRefs = true, .modifications = {0, 1, 3}},
          testing::SliceSpec{.idr = true, .sliceType = 7},
          testing::SliceSpec{.sliceType = 5, .markings = {1, 0, 3, 1, 1, 0}}}) {
        corpus.slices.push_back(testing::makeSlice(spec).nal);
    }
    std::vector<PixelBuffer> frames;
    for (int i = 0; i < 6; ++i) {
        frames.push_back(testing::indexedPixelBuffer(128, 96, i));
    }
    std::vector<std::unique_ptr<CPUEncoderLane>> lanes;
    lanes.push_back(std::make_unique<testing::X264TestLane>(testing::X264TestLane::Settings{}));
    if (auto openH264 = testing::OpenH264TestLane::open(128, 96, 30, 22)) {
        lanes.push_back(std::move(openH264));
    }
    for (auto& lane : lanes) {
        corpus.spsList.push_back(lane->parameterSets().sps);
        corpus.ppsList.push_back(lane->parameterSets().pps);
        const Bytes run = lane->encodeRun(frames, true, 22);
        corpus.runs.push_back(run);
        for (const Bytes& nal : H264AnnexB::nalUnits(run)) {
            if ((nal[0] & 0x1F) == 1 || (nal[0] & 0x1F) == 5) {
                corpus.slices.push_back(nal);
            }
        }
    }
    return corpus;
}

TEST(H264StreamFuzz, DamagedParameterSetsAndSlicesGiveErrorsNeverCrashes) {
    const Corpus corpus = makeCorpus();
    ASSERT_GE(corpus.runs.size(), 1u);
    const auto hardware = H264ParameterSets::format({corpus.spsList[2], corpus.ppsList[1]}, nullptr, 128, 96);
    Mutator mutate(20240611);
    const auto pick = [&](const std::vector<Bytes>& list) {
        return list[static_cast<std::size_t>(mutate.below(static_cast<int>(list.size())))];
    };
    const std::vector<MediaTime> sixFrames(6, MediaTime::make(1, 30));
    int rewrittenSlices = 0;
    for (int i = 0; i < 4000; ++i) {
        const Bytes sps = mutate(pick(corpus.spsList));
        const Bytes pps = mutate(pick(corpus.ppsList));
        expectErrorsOnly("SPS", i, [&] { H264SPS(sps).renumbered(static_cast<std::uint32_t>(mutate.below(40))); });
        expectErrorsOnly("PPS", i, [&] { H264PPS(pps).renumbered(1); });
        expectErrorsOnly("format", i, [&] {
            const auto format = H264ParameterSets::format({sps, pps}, hardware.get(), 128, 96);
            H264ParameterSets::parameterSets(*format);
        });
        expectErrorsOnly("merge", i, [&] { H264ParameterSets::merged(*hardware, sps, pps); });

        // Slices and runs against intact sets, and intact slices against damaged sets.
        const std::size_t lane = static_cast<std::size_t>(mutate.below(static_cast<int>(corpus.runs.size())));
        const H264RunRewriter rewriter(corpus.spsList[2 + lane], corpus.ppsList[1 + lane]);
        expectErrorsOnly("slice", i, [&] {
            rewriter.rewriteSlice(mutate(pick(corpus.slices)));
            ++rewrittenSlices;
        });
        expectErrorsOnly("run", i, [&] {
            rewriter.sampleBuffers(mutate(corpus.runs[lane]), sixFrames, sixFrames[0], true, hardware);
        });
        expectErrorsOnly("access units", i, [&] { H264AnnexB::accessUnits(H264AnnexB::nalUnits(mutate(pick(corpus.runs)))); });
        expectErrorsOnly("damaged sets", i, [&] {
            const H264RunRewriter damaged(sps, pps);
            damaged.rewrittenUnits(corpus.runs[lane]);
        });

        // A format whose record itself is damaged.
        VideoFormat broken = *hardware;
        broken.extensions.atoms["avcC"] = mutate(hardware->configuration());
        expectErrorsOnly("record", i, [&] {
            H264ParameterSets::parameterSets(broken);
            VideoSample sample;
            sample.data = std::make_shared<const Bytes>(Bytes{0, 0, 0, 1, 0x65});
            sample.format = std::make_shared<const VideoFormat>(broken);
            H264ParameterSets::retagged(sample, hardware);
        });
    }
    EXPECT_GT(rewrittenSlices, 100) << "most damage still leaves slices that rewrite";
}

TEST(H264StreamFuzz, DamagedHEVCSetsGiveErrorsNeverCrashes) {
    std::vector<Bytes> sets;
    {
        // x265's own VPS, SPS and PPS.
        const AVCodec* codec = avcodec_find_encoder_by_name("libx265");
        ASSERT_NE(codec, nullptr);
        ffmpeg::CodecContext context(avcodec_alloc_context3(codec));
        context->width = 128;
        context->height = 96;
        context->pix_fmt = AV_PIX_FMT_YUV420P;
        context->time_base = {1, 30};
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        av_opt_set(context->priv_data, "x265-params", "log-level=error", 0);
        ASSERT_GE(avcodec_open2(context.get(), codec, nullptr), 0);
        sets = HEVCParameterSets::fromExtradata(
            std::span(context->extradata, static_cast<std::size_t>(context->extradata_size)));
    }
    ASSERT_EQ(sets.size(), 3u);
    const auto intact = HEVCParameterSets::format(sets, nullptr, 128, 96);
    EXPECT_EQ(intact->configuration()[0], 1);
    Mutator mutate(7);
    for (int i = 0; i < 3000; ++i) {
        std::vector<Bytes> damaged = sets;
        damaged[static_cast<std::size_t>(mutate.below(3))] = mutate(damaged[static_cast<std::size_t>(mutate.below(3))]);
        expectErrorsOnly("HEVC sets", i, [&] { HEVCParameterSets::format(damaged, nullptr, 128, 96); });
    }
}

}  // namespace
}  // namespace tavrin

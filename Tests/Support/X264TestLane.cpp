#include "Support/X264TestLane.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "TavrinCore/Export/H264AnnexB.h"
#include "TavrinCore/Export/H264ParameterSets.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace tavrin::testing {

X264TestLane::X264TestLane(Settings settings) : settings_(std::move(settings)) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (codec == nullptr) {
        throw std::runtime_error("libx264 is not available");
    }
    context_.reset(avcodec_alloc_context3(codec));
    AVCodecContext* c = context_.get();
    const int rate = static_cast<int>(std::lround(settings_.fps));
    c->width = settings_.width;
    c->height = settings_.height;
    c->pix_fmt = AV_PIX_FMT_NV12;
    c->time_base = {1, rate};
    c->framerate = {rate, 1};
    c->gop_size = 100000;
    c->max_b_frames = 0;
    c->thread_count = 1;
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(c->priv_data, "preset", settings_.preset.c_str(), 0);
    av_opt_set(c->priv_data, "tune", "zerolatency", 0);
    av_opt_set(c->priv_data, "profile", "high", 0);
    av_opt_set_int(c->priv_data, "qp", settings_.qp, 0);
    av_opt_set_int(c->priv_data, "forced-idr", 1, 0);
    const std::string params = "weightp=0:scenecut=0:slices=" + std::to_string(settings_.slices) +
                               ":ref=" + std::to_string(settings_.references);
    av_opt_set(c->priv_data, "x264-params", params.c_str(), 0);
    if (avcodec_open2(c, codec, nullptr) < 0) {
        throw std::runtime_error("libx264 does not open");
    }
    for (const auto& set : H264ParameterSets::fromExtradata(
             std::span(c->extradata, static_cast<std::size_t>(c->extradata_size)))) {
        ((set[0] & 0x1F) == 7 ? sets_.sps : sets_.pps) = set;
    }
}

std::vector<std::uint8_t> X264TestLane::encodeRun(const std::vector<PixelBuffer>& frames, bool startsRun, int qp) {
    ++calls;
    if (cancelled_) {
        throw std::runtime_error("the lane was cancelled");
    }
    if (qp != settings_.qp || (!startsRun && !continuable_)) {
        continuable_ = false;
        throw std::runtime_error("the run does not continue");
    }
    continuable_ = false;
    largestBatch = std::max(largestBatch.load(), static_cast<int>(frames.size()));
    std::vector<std::uint8_t> out;
    ffmpeg::Frame input = ffmpeg::makeFrame();
    ffmpeg::Packet packet = ffmpeg::makePacket();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        av_frame_ref(input.get(), frames[i].frame());
        input->pts = nextPts_++;
        input->pict_type = startsRun && i == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        if (avcodec_send_frame(context_.get(), input.get()) < 0) {
            throw std::runtime_error("libx264 refused a frame");
        }
        av_frame_unref(input.get());
        int packets = 0;
        while (avcodec_receive_packet(context_.get(), packet.get()) == 0) {
            ++packets;
            for (const auto& nal :
                 H264AnnexB::nalUnits(std::span(packet->data, static_cast<std::size_t>(packet->size)))) {
                if ((nal[0] & 0x1F) != 6) {
                    out.insert(out.end(), {0, 0, 0, 1});
                    out.insert(out.end(), nal.begin(), nal.end());
                }
            }
            av_packet_unref(packet.get());
        }
        if (packets != 1) {
            throw std::runtime_error("libx264 held a frame back");
        }
    }
    framesEncoded += static_cast<int>(frames.size());
    continuable_ = true;
    return out;
}

}  // namespace tavrin::testing

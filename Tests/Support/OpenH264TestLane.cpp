#include "Support/OpenH264TestLane.h"

#include <dlfcn.h>

#include <cstring>
#include <stdexcept>

#include <wels/codec_api.h>

#include "TavrinCore/Export/H264AnnexB.h"

namespace tavrin::testing {

namespace {

using Create = int (*)(ISVCEncoder**);
using Destroy = void (*)(ISVCEncoder*);

// The NAL units of one encoded frame, behind 4-byte start codes.
void appendLayers(const SFrameBSInfo& info, std::vector<std::uint8_t>& out) {
    for (int layer = 0; layer < info.iLayerNum; ++layer) {
        const SLayerBSInfo& bits = info.sLayerInfo[layer];
        std::size_t size = 0;
        for (int nal = 0; nal < bits.iNalCount; ++nal) {
            size += static_cast<std::size_t>(bits.pNalLengthInByte[nal]);
        }
        out.insert(out.end(), bits.pBsBuf, bits.pBsBuf + size);
    }
}

}  // namespace

std::unique_ptr<OpenH264TestLane> OpenH264TestLane::open(int width, int height, double fps, int qp) {
    void* library = dlopen("libopenh264.so.7", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return nullptr;
    }
    auto create = reinterpret_cast<Create>(dlsym(library, "WelsCreateSVCEncoder"));
    auto destroy = reinterpret_cast<Destroy>(dlsym(library, "WelsDestroySVCEncoder"));
    if (create == nullptr || destroy == nullptr) {
        return nullptr;
    }
    std::unique_ptr<OpenH264TestLane> lane(new OpenH264TestLane());
    if (create(&lane->encoder_) != 0 || lane->encoder_ == nullptr) {
        return nullptr;
    }
    lane->destroy_ = destroy;
    lane->width_ = width;
    lane->height_ = height;
    lane->qp_ = qp;
    SEncParamExt params;
    std::memset(&params, 0, sizeof params);
    lane->encoder_->GetDefaultParams(&params);
    params.iUsageType = CAMERA_VIDEO_REAL_TIME;
    params.iPicWidth = width;
    params.iPicHeight = height;
    params.iRCMode = RC_OFF_MODE;
    params.fMaxFrameRate = static_cast<float>(fps);
    params.iTemporalLayerNum = 1;
    params.iSpatialLayerNum = 1;
    params.iEntropyCodingModeFlag = 1;
    params.uiIntraPeriod = 0;
    params.iNumRefFrame = 1;
    params.eSpsPpsIdStrategy = CONSTANT_ID;
    params.bPrefixNalAddingCtrl = false;
    params.bEnableFrameSkip = false;
    params.bEnableSceneChangeDetect = false;
    params.iMultipleThreadIdc = 1;
    params.iMinQp = qp;
    params.iMaxQp = qp;
    SSpatialLayerConfig& layer = params.sSpatialLayers[0];
    layer.iVideoWidth = width;
    layer.iVideoHeight = height;
    layer.fFrameRate = static_cast<float>(fps);
    layer.uiProfileIdc = PRO_HIGH;
    layer.iDLayerQp = qp;
    layer.sSliceArgument.uiSliceMode = SM_SINGLE_SLICE;
    if (lane->encoder_->InitializeExt(&params) != cmResultSuccess) {
        return nullptr;
    }
    int format = videoFormatI420;
    lane->encoder_->SetOption(ENCODER_OPTION_DATAFORMAT, &format);
    SFrameBSInfo info;
    std::memset(&info, 0, sizeof info);
    if (lane->encoder_->EncodeParameterSets(&info) != cmResultSuccess) {
        return nullptr;
    }
    std::vector<std::uint8_t> headers;
    appendLayers(info, headers);
    for (const auto& nal : H264AnnexB::nalUnits(headers)) {
        if ((nal[0] & 0x1F) == 7) {
            lane->sets_.sps = nal;
        } else if ((nal[0] & 0x1F) == 8) {
            lane->sets_.pps = nal;
        }
    }
    return lane;
}

OpenH264TestLane::~OpenH264TestLane() {
    if (encoder_ != nullptr) {
        encoder_->Uninitialize();
        destroy_(encoder_);
    }
}

std::vector<std::uint8_t> OpenH264TestLane::encodeRun(const std::vector<PixelBuffer>& frames, bool startsRun,
                                                       int qp) {
    if (cancelled_ || qp != qp_) {
        throw std::runtime_error("the lane does not take this run");
    }
    std::vector<std::uint8_t> out;
    const int chromaWidth = (width_ + 1) / 2;
    const int chromaHeight = (height_ + 1) / 2;
    planes_.resize(static_cast<std::size_t>(width_ * height_ + 2 * chromaWidth * chromaHeight));
    std::uint8_t* y = planes_.data();
    std::uint8_t* u = y + width_ * height_;
    std::uint8_t* v = u + chromaWidth * chromaHeight;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const AVFrame* frame = frames[i].frame();
        for (int row = 0; row < height_; ++row) {
            std::memcpy(y + row * width_, frame->data[0] + row * frame->linesize[0], static_cast<std::size_t>(width_));
        }
        for (int row = 0; row < chromaHeight; ++row) {
            const std::uint8_t* pairs = frame->data[1] + row * frame->linesize[1];
            for (int column = 0; column < chromaWidth; ++column) {
                u[row * chromaWidth + column] = pairs[2 * column];
                v[row * chromaWidth + column] = pairs[2 * column + 1];
            }
        }
        if (startsRun && i == 0) {
            encoder_->ForceIntraFrame(true);
        }
        SSourcePicture picture;
        std::memset(&picture, 0, sizeof picture);
        picture.iColorFormat = videoFormatI420;
        picture.iPicWidth = width_;
        picture.iPicHeight = height_;
        picture.iStride[0] = width_;
        picture.iStride[1] = picture.iStride[2] = chromaWidth;
        picture.pData[0] = y;
        picture.pData[1] = u;
        picture.pData[2] = v;
        picture.uiTimeStamp = timestamp_;
        timestamp_ += 33;
        SFrameBSInfo info;
        std::memset(&info, 0, sizeof info);
        if (encoder_->EncodeFrame(&picture, &info) != cmResultSuccess || info.eFrameType == videoFrameTypeSkip) {
            throw std::runtime_error("OpenH264 did not encode a frame");
        }
        appendLayers(info, out);
    }
    return out;
}

}  // namespace tavrin::testing

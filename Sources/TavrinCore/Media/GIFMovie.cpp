#include "TavrinCore/Media/GIFMovie.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <system_error>
#include <vector>

#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Media/FFmpegHandles.h"
#include "TavrinCore/Media/MediaError.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace tavrin::GIFMovie {

namespace {

constexpr int longestSide = 4096;
constexpr std::int64_t ticksPerSecond = 600;
constexpr std::int64_t minimumBitRate = 4'000'000;

StudioError unreadable(const std::filesystem::path& gif) {
    return StudioError::invalidFormat("can't read the GIF " + gif.filename().string());
}

bool hasGIFExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".gif";
}

// The GIF opened for demuxing, with its header read and its picture size checked; no frame decoded.
ffmpeg::InputFormat openGIF(const std::filesystem::path& gif) {
    AVFormatContext* raw = nullptr;
    const AVInputFormat* format = av_find_input_format("gif");
    if (avformat_open_input(&raw, gif.c_str(), format, nullptr) < 0) {
        throw unreadable(gif);
    }
    ffmpeg::InputFormat input(raw);
    if (input->nb_streams < 1 || input->streams[0]->codecpar->codec_id != AV_CODEC_ID_GIF) {
        throw unreadable(gif);
    }
    const AVCodecParameters* parameters = input->streams[0]->codecpar;
    const long long width = parameters->width;
    const long long height = parameters->height;
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide || width * height > maxPixels) {
        throw unreadable(gif);
    }
    return input;
}

// Reads the next GIF frame's packet; false at the end.
bool nextPacket(AVFormatContext* input, AVPacket* packet) {
    for (;;) {
        av_packet_unref(packet);
        if (av_read_frame(input, packet) < 0) {
            return false;
        }
        if (packet->stream_index == 0) {
            return true;
        }
    }
}

// Puts a straight-alpha BGRA picture on black, in place.
void onBlack(AVFrame* frame) {
    for (int y = 0; y < frame->height; ++y) {
        std::uint8_t* pixel = frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0];
        for (int x = 0; x < frame->width; ++x, pixel += 4) {
            const unsigned alpha = pixel[3];
            if (alpha != 255) {
                pixel[0] = static_cast<std::uint8_t>((pixel[0] * alpha + 127) / 255);
                pixel[1] = static_cast<std::uint8_t>((pixel[1] * alpha + 127) / 255);
                pixel[2] = static_cast<std::uint8_t>((pixel[2] * alpha + 127) / 255);
                pixel[3] = 255;
            }
        }
    }
}

int evenRounded(double value) {
    long long rounded = std::llround(value);
    if (rounded % 2 != 0) {
        ++rounded;
    }
    return static_cast<int>(std::max<long long>(2, rounded));
}

class Converter {
public:
    Converter(const std::filesystem::path& gif, const std::filesystem::path& output, std::stop_token stop)
        : gif_(gif), output_(output), stop_(std::move(stop)) {}

    void run();

private:
    void openDecoder();
    bool decode(AVPacket* packet);
    void openWriter(int width, int height);
    void encode(const AVFrame* frame, int index);
    void writePackets(int index);

    std::filesystem::path gif_;
    std::filesystem::path output_;
    std::stop_token stop_;
    ffmpeg::InputFormat input_;
    ffmpeg::CodecContext decoder_;
    ffmpeg::Frame decoded_ = ffmpeg::makeFrame();
    ffmpeg::Frame picture_ = ffmpeg::makeFrame();
    ffmpeg::Scale scale_;
    ffmpeg::OutputFormat writer_;
    ffmpeg::CodecContext encoder_;
    AVStream* stream_ = nullptr;
    ffmpeg::Packet encoded_ = ffmpeg::makePacket();
    std::map<std::int64_t, std::int64_t> durations_;
};

void Converter::openDecoder() {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_GIF);
    decoder_.reset(avcodec_alloc_context3(codec));
    if (!decoder_ || avcodec_parameters_to_context(decoder_.get(), input_->streams[0]->codecpar) < 0) {
        throw unreadable(gif_);
    }
    decoder_->max_pixels = maxPixels;
    if (avcodec_open2(decoder_.get(), codec, nullptr) < 0) {
        throw unreadable(gif_);
    }
}

bool Converter::decode(AVPacket* packet) {
    if (avcodec_send_packet(decoder_.get(), packet) < 0) {
        return false;
    }
    av_frame_unref(decoded_.get());
    return avcodec_receive_frame(decoder_.get(), decoded_.get()) >= 0;
}

void Converter::openWriter(int width, int height) {
    std::error_code ignored;
    std::filesystem::remove(output_, ignored);
    AVFormatContext* raw = nullptr;
    if (const int code = avformat_alloc_output_context2(&raw, nullptr, "mp4", output_.c_str()); code < 0) {
        throw MediaError::ffmpeg("Couldn't write the movie", output_, code);
    }
    writer_.reset(raw);
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (codec == nullptr) {
        codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    }
    if (codec == nullptr) {
        throw StudioError::render("GIF to movie");
    }
    encoder_.reset(avcodec_alloc_context3(codec));
    AVCodecContext* context = encoder_.get();
    context->width = width;
    context->height = height;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->time_base = {1, static_cast<int>(ticksPerSecond)};
    context->bit_rate = std::max<std::int64_t>(static_cast<std::int64_t>(width) * height * 12, minimumBitRate);
    av_opt_set(context->priv_data, "preset", "veryfast", 0);
    if ((writer_->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (const int code = avcodec_open2(context, codec, nullptr); code < 0) {
        throw MediaError::ffmpeg("Couldn't write the movie", output_, code);
    }
    stream_ = avformat_new_stream(writer_.get(), nullptr);
    if (stream_ == nullptr || avcodec_parameters_from_context(stream_->codecpar, context) < 0) {
        throw StudioError::render("GIF to movie");
    }
    stream_->time_base = context->time_base;
    if (const int code = avio_open(&writer_->pb, output_.c_str(), AVIO_FLAG_WRITE); code < 0) {
        throw MediaError::ffmpeg("Couldn't write the movie", output_, code);
    }
    if (avformat_write_header(writer_.get(), nullptr) < 0) {
        throw StudioError::render("GIF to movie");
    }
    picture_->format = AV_PIX_FMT_YUV420P;
    picture_->width = width;
    picture_->height = height;
    if (av_frame_get_buffer(picture_.get(), 0) < 0) {
        throw StudioError::render("GIF to movie: pixel buffer");
    }
}

void Converter::writePackets(int index) {
    for (;;) {
        const int received = avcodec_receive_packet(encoder_.get(), encoded_.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            return;
        }
        if (received < 0) {
            throw StudioError::render("GIF to movie: frame " + std::to_string(index));
        }
        if (const auto found = durations_.find(encoded_->pts); found != durations_.end()) {
            encoded_->duration = found->second;
        }
        av_packet_rescale_ts(encoded_.get(), encoder_->time_base, stream_->time_base);
        encoded_->stream_index = stream_->index;
        if (av_interleaved_write_frame(writer_.get(), encoded_.get()) < 0) {
            throw StudioError::render("GIF to movie: frame " + std::to_string(index));
        }
    }
}

void Converter::encode(const AVFrame* frame, int index) {
    if (avcodec_send_frame(encoder_.get(), frame) < 0) {
        throw StudioError::render("GIF to movie: frame " + std::to_string(index));
    }
    writePackets(index);
}

void Converter::run() {
    input_ = openGIF(gif_);
    openDecoder();
    ffmpeg::Packet packet = ffmpeg::makePacket();
    if (!nextPacket(input_.get(), packet.get()) || !decode(packet.get())) {
        throw unreadable(gif_);
    }
    const int sourceWidth = decoded_->width;
    const int sourceHeight = decoded_->height;
    const double scale = std::min(1.0, static_cast<double>(longestSide) / std::max(sourceWidth, sourceHeight));
    const int width = evenRounded(sourceWidth * scale);
    const int height = evenRounded(sourceHeight * scale);
    openWriter(width, height);

    const AVRational packetBase = input_->streams[0]->time_base;
    std::int64_t t = 0;
    int index = 0;
    bool haveFrame = true;
    for (;;) {
        if (stop_.stop_requested()) {
            throw MediaCancelled();
        }
        if (haveFrame) {
            const double delay = packet->duration > 0 ? static_cast<double>(packet->duration) * av_q2d(packetBase) : 0;
            const std::int64_t step = std::max<std::int64_t>(1, std::llround(std::max(delay, 0.0) * ticksPerSecond));
            AVFrame* frame = decoded_.get();
            if (frame->format != AV_PIX_FMT_BGRA) {
                throw unreadable(gif_);
            }
            onBlack(frame);
            scale_.reset(sws_getCachedContext(scale_.release(), frame->width, frame->height, AV_PIX_FMT_BGRA, width,
                                              height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr));
            if (!scale_ || av_frame_make_writable(picture_.get()) < 0) {
                throw StudioError::render("GIF to movie: pixel buffer");
            }
            sws_scale(scale_.get(), frame->data, frame->linesize, 0, frame->height, picture_->data,
                      picture_->linesize);
            picture_->pts = t;
            durations_[t] = step;
            encode(picture_.get(), index);
            t += step;
        }
        ++index;
        if (!nextPacket(input_.get(), packet.get())) {
            break;
        }
        haveFrame = decode(packet.get());
    }
    encode(nullptr, index);
    if (av_write_trailer(writer_.get()) < 0) {
        throw StudioError::render("GIF to movie");
    }
    writer_.reset();
}

}  // namespace

bool isAnimated(const std::filesystem::path& path) {
    if (!hasGIFExtension(path)) {
        return false;
    }
    try {
        ffmpeg::InputFormat input = openGIF(path);
        ffmpeg::Packet packet = ffmpeg::makePacket();
        int frames = 0;
        while (frames < 2 && nextPacket(input.get(), packet.get())) {
            ++frames;
        }
        return frames > 1;
    } catch (const StudioError&) {
        return false;
    }
}

void write(const std::filesystem::path& gif, const std::filesystem::path& output, std::stop_token stop) {
    Converter(gif, output, std::move(stop)).run();
}

}  // namespace tavrin::GIFMovie

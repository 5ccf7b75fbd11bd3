/*
 * Reads a finished video back so that tests can compare it with what was encoded. ProbeVideo opens
 * the container, takes the stream facts from its headers, then reads every packet to the end,
 * counting the video ones and decoding just far enough for one picture. A file that cannot be
 * opened or understood gives the default values with opened false.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace hh::test {

// What a written video file holds, read back through libavformat as a player would.
struct VideoProbe {
    bool opened = false;
    int videoStreams = 0, soundStreams = 0;
    AVCodecID videoCodec = AV_CODEC_ID_NONE, soundCodec = AV_CODEC_ID_NONE;
    int width = 0, height = 0;
    AVRational frameRate{0, 1};
    int soundRate = 0, soundChannels = 0;
    std::int64_t videoPackets = 0;
    // Seconds, from the container's own reckoning.
    double duration = 0;
    // The first decoded picture as RGB24, rows top to bottom.
    std::vector<std::uint8_t> firstPicture;

    // The first picture's colour at (x, y).
    void At(int x, int y, int& r, int& g, int& b) const {
        // Three bytes a pixel, rows without padding: at width 320, (160, 90) starts at byte (90 *
        // 320 + 160) * 3 = 86880. The index is unchecked, so the picture must be filled and the
        // point inside it.
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        r = firstPicture[i], g = firstPicture[i + 1], b = firstPicture[i + 2];
    }
};

inline VideoProbe ProbeVideo(const std::string& path) {
    VideoProbe p;
    AVFormatContext* in = nullptr;
    // A failed open frees the context itself, so only the later exits have to close it.
    if (avformat_open_input(&in, path.c_str(), nullptr, nullptr) < 0) return p;
    if (avformat_find_stream_info(in, nullptr) < 0) {
        avformat_close_input(&in);
        return p;
    }
    p.opened = true;
    // The container counts in units of 1/AV_TIME_BASE second, so 1500000 becomes 1.5. An unknown
    // duration is negative and becomes 0.
    p.duration = in->duration > 0 ? static_cast<double>(in->duration) / AV_TIME_BASE : 0;
    int videoIndex = -1;
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        const AVCodecParameters* c = in->streams[i]->codecpar;
        if (c->codec_type == AVMEDIA_TYPE_VIDEO) {
            ++p.videoStreams;
            videoIndex = static_cast<int>(i);
            p.videoCodec = c->codec_id;
            p.width = c->width;
            p.height = c->height;
            p.frameRate = in->streams[i]->avg_frame_rate;
        } else if (c->codec_type == AVMEDIA_TYPE_AUDIO) {
            ++p.soundStreams;
            p.soundCodec = c->codec_id;
            p.soundRate = c->sample_rate;
            p.soundChannels = c->ch_layout.nb_channels;
        }
    }
    AVCodecContext* dec = nullptr;
    if (videoIndex >= 0) {
        const AVCodec* codec = avcodec_find_decoder(in->streams[videoIndex]->codecpar->codec_id);
        dec = codec ? avcodec_alloc_context3(codec) : nullptr;
        // On failure this sets dec back to null; packets are then still counted, but no picture is
        // decoded.
        if (dec && (avcodec_parameters_to_context(dec, in->streams[videoIndex]->codecpar) < 0 ||
                    avcodec_open2(dec, codec, nullptr) < 0))
            avcodec_free_context(&dec);
    }
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Keeps the first picture only. A decoder may want more packets before it gives one, so a
    // failed receive just leaves the next packet to try again.
    auto take = [&] {
        if (!p.firstPicture.empty() || avcodec_receive_frame(dec, frame) < 0) return;
        p.firstPicture.resize(static_cast<std::size_t>(frame->width) * frame->height * 3);
        SwsContext* sws = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                         frame->width, frame->height, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr,
                                         nullptr, nullptr);
        // Reads the source as limited-range BT.709 and writes full-range RGB, so that black comes
        // out near 0 and white near 255. The last two values are 1.0 in 16.16 fixed point, leaving
        // contrast and saturation unchanged.
        sws_setColorspaceDetails(sws, sws_getCoefficients(SWS_CS_ITU709), 0, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                                 0, 1 << 16, 1 << 16);
        std::uint8_t* dst[1] = {p.firstPicture.data()};
        const int stride[1] = {frame->width * 3};
        sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
        sws_freeContext(sws);
    };
    while (av_read_frame(in, pkt) >= 0) {
        if (pkt->stream_index == videoIndex) {
            ++p.videoPackets;
            if (dec && p.firstPicture.empty() && avcodec_send_packet(dec, pkt) >= 0) take();
        }
        av_packet_unref(pkt);
    }
    // A null packet drains the decoder, which may still hold back the picture of a very short
    // file.
    if (dec && p.firstPicture.empty() && avcodec_send_packet(dec, nullptr) >= 0) take();
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&in);
    return p;
}

}  // namespace hh::test

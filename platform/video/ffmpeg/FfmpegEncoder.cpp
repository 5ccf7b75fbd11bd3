// The video encoder over FFmpeg's libraries. It is built as a module of its own, loaded only by a
// run that writes a video (platform/video/VideoModule.cpp): linked into the game, FFmpeg and the
// hundred libraries it pulls in would cost every run some 20 MB of memory for nothing.
#include "platform/video/VideoEncoder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace hh {

namespace {

std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameCloser {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketCloser {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

}  // namespace

class FfmpegEncoder;

struct FfmpegEncoderState {
    std::string path, tempPath, error;
    VideoFormat format;
    bool webm = false;
    bool finished = false;

    AVFormatContext* out = nullptr;
    bool ioOpen = false;
    bool headerWritten = false;
    std::unique_ptr<AVCodecContext, CodecCloser> video, sound;
    AVStream* videoStream = nullptr;
    AVStream* soundStream = nullptr;
    std::unique_ptr<AVPacket, PacketCloser> packet;

    // Pictures: the frame being filled, and where in it a picture of the last size lands.
    std::unique_ptr<AVFrame, FrameCloser> picture;
    SwsContext* scaler = nullptr;
    int fromWidth = 0, fromHeight = 0;
    int fitX = 0, fitY = 0, fitW = 0, fitH = 0;
    std::int64_t framesWritten = 0;

    // Sound: converted to the encoder's rate and sample format, queued until a whole encoder
    // frame is there.
    SwrContext* resampler = nullptr;
    AVAudioFifo* queue = nullptr;
    std::unique_ptr<AVFrame, FrameCloser> soundFrame;
    std::vector<std::uint8_t*> convertedPlanes;
    std::vector<std::uint8_t> convertedBytes;
    std::int64_t soundSamplesSent = 0;

    ~FfmpegEncoderState() {
        sws_freeContext(scaler);
        swr_free(&resampler);
        if (queue) av_audio_fifo_free(queue);
        video.reset();
        sound.reset();
        if (out) {
            if (ioOpen) avio_closep(&out->pb);
            avformat_free_context(out);
        }
        if (!finished && !tempPath.empty()) std::remove(tempPath.c_str());
    }

    bool Fail(const std::string& line) {
        if (error.empty()) error = "Cannot write the video " + path + ": " + line;
        return false;
    }

    bool OpenVideo(const AVCodec* codec);
    bool OpenSound(const AVCodec* codec);
    bool Write(AVCodecContext* ctx, AVStream* stream, const AVFrame* frame);
    bool SendQueuedSound(bool all);
    bool Place(int width, int height);
};

namespace {

// Encoder threads: enough to keep up at 720p without taking the whole of a shared machine.
int EncoderThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(n == 0 ? 2u : n, 1u, 8u));
}

}  // namespace

bool FfmpegEncoderState::OpenVideo(const AVCodec* codec) {
    video.reset(avcodec_alloc_context3(codec));
    if (!video) return Fail("out of memory");
    AVCodecContext* c = video.get();
    c->width = format.width;
    c->height = format.height;
    c->time_base = AVRational{1, format.framesPerSecond};
    c->framerate = AVRational{format.framesPerSecond, 1};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // A key frame every two seconds: players seek quickly, and the file stays small.
    c->gop_size = 2 * format.framesPerSecond;
    c->thread_count = EncoderThreads();
    // HD pictures are BT.709 in limited range; saying so keeps players from guessing colours.
    c->colorspace = AVCOL_SPC_BT709;
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_BT709;
    c->color_range = AVCOL_RANGE_MPEG;
    if (out->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const bool fastest = format.speed == "fastest";
    AVDictionary* opts = nullptr;
    if (!webm) {
        av_dict_set(&opts, "preset", fastest ? "ultrafast" : "veryfast", 0);
        av_dict_set(&opts, "crf", "20", 0);
    } else {
        // Constant quality (no target bit rate) in libvpx's real-time mode: its "good" mode at
        // 720p takes about twice the run's length, real time at speed 5 about half of it, for
        // a file some 25% larger.
        c->bit_rate = 0;
        av_dict_set(&opts, "crf", "32", 0);
        av_dict_set(&opts, "deadline", "realtime", 0);
        av_dict_set(&opts, "cpu-used", fastest ? "8" : "5", 0);
        av_dict_set(&opts, "row-mt", "1", 0);
        int tiles = 0;
        while ((256 << (tiles + 1)) <= format.width && tiles < 4) ++tiles;
        av_dict_set_int(&opts, "tile-columns", tiles, 0);
    }
    const int rc = avcodec_open2(c, codec, &opts);
    av_dict_free(&opts);
    if (rc < 0) return Fail(std::string("the ") + codec->name + " encoder did not start: " + AvError(rc));
    videoStream = avformat_new_stream(out, nullptr);
    if (!videoStream) return Fail("out of memory");
    videoStream->time_base = c->time_base;
    videoStream->avg_frame_rate = c->framerate;
    if (avcodec_parameters_from_context(videoStream->codecpar, c) < 0) return Fail("out of memory");

    picture.reset(av_frame_alloc());
    if (!picture) return Fail("out of memory");
    picture->format = c->pix_fmt;
    picture->width = c->width;
    picture->height = c->height;
    picture->color_range = c->color_range;
    picture->colorspace = c->colorspace;
    picture->color_primaries = c->color_primaries;
    picture->color_trc = c->color_trc;
    if (av_frame_get_buffer(picture.get(), 0) < 0) return Fail("out of memory");
    // Black until the first picture: a repeat before any would show green otherwise.
    std::ptrdiff_t lines[4] = {picture->linesize[0], picture->linesize[1], picture->linesize[2], 0};
    av_image_fill_black(picture->data, lines, AV_PIX_FMT_YUV420P, AVCOL_RANGE_MPEG, c->width, c->height);
    return true;
}

bool FfmpegEncoderState::OpenSound(const AVCodec* codec) {
    sound.reset(avcodec_alloc_context3(codec));
    if (!sound) return Fail("out of memory");
    AVCodecContext* c = sound.get();
    // The encoder's own sample format, preferring planar float (the AAC encoder's).
    c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == AV_SAMPLE_FMT_FLTP || *f == AV_SAMPLE_FMT_FLT) c->sample_fmt = *f;
    // The mix's own rate where the encoder takes it (AAC does), else the nearest above (Opus
    // only knows 48 kHz and its divisors).
    int rate = format.soundRate;
    if (const int* rates = codec->supported_samplerates) {
        int above = 0, highest = 0;
        bool own = false;
        for (const int* r = rates; *r; ++r) {
            own = own || *r == format.soundRate;
            if (*r > format.soundRate && (above == 0 || *r < above)) above = *r;
            highest = std::max(highest, *r);
        }
        if (!own) rate = above ? above : highest;
    }
    c->sample_rate = rate;
    c->time_base = AVRational{1, rate};
    const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (av_channel_layout_copy(&c->ch_layout, &stereo) < 0) return Fail("out of memory");
    c->bit_rate = 160000;
    if (out->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int rc = avcodec_open2(c, codec, nullptr);
    if (rc < 0) return Fail(std::string("the ") + codec->name + " encoder did not start: " + AvError(rc));
    soundStream = avformat_new_stream(out, nullptr);
    if (!soundStream) return Fail("out of memory");
    soundStream->time_base = c->time_base;
    if (avcodec_parameters_from_context(soundStream->codecpar, c) < 0) return Fail("out of memory");

    AVChannelLayout in = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&resampler, &c->ch_layout, c->sample_fmt, c->sample_rate, &in, AV_SAMPLE_FMT_S16,
                            format.soundRate, 0, nullptr) < 0 ||
        swr_init(resampler) < 0)
        return Fail("the sound converter did not start");
    queue = av_audio_fifo_alloc(c->sample_fmt, 2, std::max(c->frame_size, 1024) * 4);
    soundFrame.reset(av_frame_alloc());
    if (!queue || !soundFrame) return Fail("out of memory");
    return true;
}

class FfmpegEncoder final : public VideoEncoder {
public:
    explicit FfmpegEncoder(std::unique_ptr<FfmpegEncoderState> state) : s_(std::move(state)) {}
    bool AddFrame(const std::uint8_t* rgba, int width, int height, int stride) override;
    bool RepeatFrame() override;
    bool AddSound(const std::int16_t* interleaved, std::size_t frames) override;
    bool Finish() override;
    const std::string& Error() const override { return s_->error; }
    std::uint64_t FramesWritten() const override { return static_cast<std::uint64_t>(s_->framesWritten); }
    double SecondsWritten() const override {
        return static_cast<double>(s_->framesWritten) / s_->format.framesPerSecond;
    }
    const std::string& Path() const override { return s_->path; }
    std::string CodecNames() const override;

private:
    std::unique_ptr<FfmpegEncoderState> s_;
};

std::unique_ptr<VideoEncoder> CreateFfmpegEncoder(const std::string& path, const VideoFormat& format,
                                                  std::string& error) {
    namespace fs = std::filesystem;
    // FFmpeg's own chatter (encoder settings, statistics) is not the game's to print; its
    // failures reach the player as our one line each.
    av_log_set_level(AV_LOG_QUIET);
    auto s = std::make_unique<FfmpegEncoderState>();
    s->path = path;
    s->format = format;
    s->webm = std::strcmp(VideoContainerFor(path), "webm") == 0;
    auto fail = [&](std::string line) {
        error = s->error.empty() ? "Cannot write the video " + path + ": " + line : s->error;
        return nullptr;
    };
    if (!IsValidVideoSize(format.width, format.height))
        return fail("the size " + std::to_string(format.width) + "x" + std::to_string(format.height) +
                    " is not an even size from 128x72 to 3840x2160");
    if (format.framesPerSecond <= 0 || format.soundRate <= 0) return fail("no frame or sound rate");

    const std::string videoName = !format.videoEncoder.empty() ? format.videoEncoder : s->webm ? "libvpx-vp9" : "libx264";
    const std::string soundName = !format.soundEncoder.empty() ? format.soundEncoder : s->webm ? "libopus" : "aac";
    const AVCodec* videoCodec = avcodec_find_encoder_by_name(videoName.c_str());
    if (!videoCodec || videoCodec->type != AVMEDIA_TYPE_VIDEO)
        return fail("this system's FFmpeg has no " + videoName + " video encoder");
    const AVCodec* soundCodec = avcodec_find_encoder_by_name(soundName.c_str());
    if (!soundCodec || soundCodec->type != AVMEDIA_TYPE_AUDIO)
        return fail("this system's FFmpeg has no " + soundName + " audio encoder");

    fs::path target(path);
    std::error_code ec;
    const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    if (target.filename().empty() || fs::is_directory(target, ec)) return fail("that is a folder, not a file name");
    if (!fs::is_directory(dir, ec)) return fail("no such folder");
    std::string temp = (dir / ("." + target.filename().string() + ".hhtmp-XXXXXX")).string();
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) return fail(std::strerror(errno));
    // mkstemp makes the file private; a video is an ordinary file for the user to share.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    s->tempPath = name.data();

    // The container is named, not guessed: the temporary name ends in random letters.
    int rc = avformat_alloc_output_context2(&s->out, nullptr, s->webm ? "webm" : "mp4", s->tempPath.c_str());
    if (rc < 0 || !s->out) return fail("no " + std::string(s->webm ? "WebM" : "MP4") + " writer: " + AvError(rc));
    if (!s->OpenVideo(videoCodec) || !s->OpenSound(soundCodec)) return fail("");
    rc = avio_open(&s->out->pb, s->tempPath.c_str(), AVIO_FLAG_WRITE);
    if (rc < 0) return fail(AvError(rc));
    s->ioOpen = true;
    AVDictionary* opts = nullptr;
    // The index goes to the front when the file is complete, so players can start before
    // they have all of it (a file shared on the web).
    if (!s->webm) av_dict_set(&opts, "movflags", "+faststart", 0);
    rc = avformat_write_header(s->out, &opts);
    av_dict_free(&opts);
    if (rc < 0) return fail(AvError(rc));
    s->headerWritten = true;
    s->packet.reset(av_packet_alloc());
    if (!s->packet) return fail("out of memory");
    return std::make_unique<FfmpegEncoder>(std::move(s));
}

bool FfmpegEncoderState::Write(AVCodecContext* ctx, AVStream* stream, const AVFrame* frame) {
    int rc = avcodec_send_frame(ctx, frame);
    if (rc < 0) return Fail(std::string("the ") + ctx->codec->name + " encoder failed: " + AvError(rc));
    for (;;) {
        rc = avcodec_receive_packet(ctx, packet.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
        if (rc < 0) return Fail(std::string("the ") + ctx->codec->name + " encoder failed: " + AvError(rc));
        av_packet_rescale_ts(packet.get(), ctx->time_base, stream->time_base);
        packet->stream_index = stream->index;
        rc = av_interleaved_write_frame(out, packet.get());
        if (rc < 0) return Fail(AvError(rc));
        // The writer keeps no error of its own past a failed flush; ask the file itself.
        if (out->pb && out->pb->error < 0) return Fail(AvError(out->pb->error));
    }
}

bool FfmpegEncoderState::Place(int width, int height) {
    if (width == fromWidth && height == fromHeight && scaler) return true;
    const int w = format.width, h = format.height;
    // The largest even-sized rectangle of the picture's proportions that fits, centred.
    int fw = w, fh = h;
    if (static_cast<std::int64_t>(width) * h > static_cast<std::int64_t>(height) * w)
        fh = static_cast<int>(static_cast<std::int64_t>(w) * height / width);
    else
        fw = static_cast<int>(static_cast<std::int64_t>(h) * width / height);
    fw = std::max(2, fw & ~1);
    fh = std::max(2, fh & ~1);
    fitW = fw;
    fitH = fh;
    fitX = ((w - fw) / 2) & ~1;
    fitY = ((h - fh) / 2) & ~1;
    scaler = sws_getCachedContext(scaler, width, height, AV_PIX_FMT_RGBA, fitW, fitH, AV_PIX_FMT_YUV420P,
                                  SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler) return Fail("the picture converter did not start");
    // Game pixels are full-range sRGB; the video is BT.709 in limited range.
    sws_setColorspaceDetails(scaler, sws_getCoefficients(SWS_CS_DEFAULT), 1, sws_getCoefficients(SWS_CS_ITU709), 0,
                             0, 1 << 16, 1 << 16);
    fromWidth = width;
    fromHeight = height;
    if (av_frame_make_writable(picture.get()) < 0) return Fail("out of memory");
    std::ptrdiff_t lines[4] = {picture->linesize[0], picture->linesize[1], picture->linesize[2], 0};
    av_image_fill_black(picture->data, lines, AV_PIX_FMT_YUV420P, AVCOL_RANGE_MPEG, w, h);
    return true;
}

bool FfmpegEncoder::AddFrame(const std::uint8_t* rgba, int width, int height, int stride) {
    FfmpegEncoderState& s = *s_;
    if (!s.error.empty() || s.finished) return false;
    if (!rgba || width <= 0 || height <= 0 || stride < width * 4) return s.Fail("a picture without pixels");
    if (!s.Place(width, height)) return false;
    // The encoder may still hold the last picture; writing into it would change that one too.
    if (av_frame_make_writable(s.picture.get()) < 0) return s.Fail("out of memory");
    AVFrame* p = s.picture.get();
    std::uint8_t* planes[3] = {p->data[0] + static_cast<std::ptrdiff_t>(s.fitY) * p->linesize[0] + s.fitX,
                               p->data[1] + static_cast<std::ptrdiff_t>(s.fitY / 2) * p->linesize[1] + s.fitX / 2,
                               p->data[2] + static_cast<std::ptrdiff_t>(s.fitY / 2) * p->linesize[2] + s.fitX / 2};
    const std::uint8_t* src[1] = {rgba};
    const int srcStride[1] = {stride};
    sws_scale(s.scaler, src, srcStride, 0, height, planes, p->linesize);
    return RepeatFrame();
}

bool FfmpegEncoder::RepeatFrame() {
    FfmpegEncoderState& s = *s_;
    if (!s.error.empty() || s.finished) return false;
    s.picture->pts = s.framesWritten;
    if (!s.Write(s.video.get(), s.videoStream, s.picture.get())) return false;
    ++s.framesWritten;
    return true;
}

bool FfmpegEncoderState::SendQueuedSound(bool all) {
    AVCodecContext* c = sound.get();
    const bool anySize = (c->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) != 0 || c->frame_size <= 0;
    const int size = c->frame_size > 0 ? c->frame_size : 1024;
    while (av_audio_fifo_size(queue) >= size || (all && av_audio_fifo_size(queue) > 0)) {
        const int have = std::min(size, av_audio_fifo_size(queue));
        // A short last frame goes out as it is where the encoder allows it (its length is the
        // file's exact end), padded with silence where it does not.
        const bool shortLast = have < size;
        const int samples = shortLast && !anySize && !(c->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) ? size : have;
        AVFrame* f = soundFrame.get();
        av_frame_unref(f);
        f->format = c->sample_fmt;
        f->sample_rate = c->sample_rate;
        f->nb_samples = samples;
        if (av_channel_layout_copy(&f->ch_layout, &c->ch_layout) < 0 || av_frame_get_buffer(f, 0) < 0)
            return Fail("out of memory");
        if (samples > have) av_samples_set_silence(f->data, have, samples - have, 2, c->sample_fmt);
        if (av_audio_fifo_read(queue, reinterpret_cast<void**>(f->data), have) != have) return Fail("sound queue lost samples");
        f->pts = soundSamplesSent;
        soundSamplesSent += samples;
        if (!Write(c, soundStream, f)) return false;
    }
    return true;
}

bool FfmpegEncoder::AddSound(const std::int16_t* interleaved, std::size_t frames) {
    FfmpegEncoderState& s = *s_;
    if (!s.error.empty() || s.finished) return false;
    if (frames == 0) return true;
    AVCodecContext* c = s.sound.get();
    const int in = static_cast<int>(std::min<std::size_t>(frames, 1 << 20));
    const int room = swr_get_out_samples(s.resampler, in);
    if (room < 0) return s.Fail("the sound converter failed");
    const int planes = av_sample_fmt_is_planar(c->sample_fmt) ? 2 : 1;
    int lineSize = 0;
    const int bytes = av_samples_get_buffer_size(&lineSize, 2, room, c->sample_fmt, 1);
    if (bytes < 0) return s.Fail("the sound converter failed");
    s.convertedBytes.resize(static_cast<std::size_t>(bytes));
    s.convertedPlanes.assign(2, nullptr);
    for (int i = 0; i < planes; ++i) s.convertedPlanes[static_cast<std::size_t>(i)] = s.convertedBytes.data() + i * lineSize;
    const std::uint8_t* src[1] = {reinterpret_cast<const std::uint8_t*>(interleaved)};
    const int got = swr_convert(s.resampler, s.convertedPlanes.data(), room, src, in);
    if (got < 0) return s.Fail("the sound converter failed");
    if (got > 0 && av_audio_fifo_write(s.queue, reinterpret_cast<void**>(s.convertedPlanes.data()), got) != got)
        return s.Fail("out of memory");
    if (!s.SendQueuedSound(false)) return false;
    // Very long blocks come in pieces, so no buffer grows without bound.
    return frames > static_cast<std::size_t>(in) ? AddSound(interleaved + 2 * in, frames - static_cast<std::size_t>(in)) : true;
}

bool FfmpegEncoder::Finish() {
    FfmpegEncoderState& s = *s_;
    if (s.finished) return s.error.empty();
    auto cleanUp = [&s] {
        if (s.ioOpen) avio_closep(&s.out->pb);
        s.ioOpen = false;
        std::remove(s.tempPath.c_str());
        s.finished = true;
        return false;
    };
    if (!s.error.empty()) return cleanUp();
    // What the resampler still holds, then every partial encoder frame, then the encoders'
    // own delayed output.
    AVCodecContext* c = s.sound.get();
    for (;;) {
        const int room = std::max(swr_get_out_samples(s.resampler, 0), 0) + 64;
        const int planes = av_sample_fmt_is_planar(c->sample_fmt) ? 2 : 1;
        int lineSize = 0;
        const int bytes = av_samples_get_buffer_size(&lineSize, 2, room, c->sample_fmt, 1);
        if (bytes < 0) break;
        s.convertedBytes.resize(static_cast<std::size_t>(bytes));
        s.convertedPlanes.assign(2, nullptr);
        for (int i = 0; i < planes; ++i) s.convertedPlanes[static_cast<std::size_t>(i)] = s.convertedBytes.data() + i * lineSize;
        const int got = swr_convert(s.resampler, s.convertedPlanes.data(), room, nullptr, 0);
        if (got <= 0) break;
        av_audio_fifo_write(s.queue, reinterpret_cast<void**>(s.convertedPlanes.data()), got);
    }
    if (!s.SendQueuedSound(true) || !s.Write(c, s.soundStream, nullptr) ||
        !s.Write(s.video.get(), s.videoStream, nullptr))
        return cleanUp();
    int rc = av_write_trailer(s.out);
    if (rc < 0) {
        s.Fail(AvError(rc));
        return cleanUp();
    }
    if (s.out->pb->error < 0) {
        s.Fail(AvError(s.out->pb->error));
        return cleanUp();
    }
    rc = avio_closep(&s.out->pb);
    s.ioOpen = false;
    if (rc < 0) {
        s.Fail(AvError(rc));
        return cleanUp();
    }
    // On the disk before it takes the name, so a crash leaves the old file or the whole new one.
    const int fd = open(s.tempPath.c_str(), O_RDONLY);
    const bool synced = fd >= 0 && fsync(fd) == 0;
    const int syncErr = errno;
    if (fd >= 0) close(fd);
    if (!synced) {
        s.Fail(std::strerror(syncErr));
        return cleanUp();
    }
    if (std::rename(s.tempPath.c_str(), s.path.c_str()) != 0) {
        s.Fail(std::strerror(errno));
        return cleanUp();
    }
    s.finished = true;
    return true;
}

std::string FfmpegEncoder::CodecNames() const {
    auto pretty = [](const AVCodecContext* c) -> std::string {
        switch (c->codec_id) {
            case AV_CODEC_ID_H264: return "H.264";
            case AV_CODEC_ID_VP9: return "VP9";
            case AV_CODEC_ID_AAC: return "AAC";
            case AV_CODEC_ID_OPUS: return "Opus";
            default: return c->codec->name;
        }
    };
    return pretty(s_->video.get()) + "/" + pretty(s_->sound.get());
}

}  // namespace hh

// What the game looks up when it loads this module: a plain name, so dlsym finds it.
extern "C" hh::VideoEncoder* HhCreateVideoEncoder(const std::string& path, const hh::VideoFormat& format,
                                                  std::string& error) {
    return hh::CreateFfmpegEncoder(path, format, error).release();
}

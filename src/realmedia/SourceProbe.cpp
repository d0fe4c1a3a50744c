/*
 * Fills a SourceInfo for one path. It checks that the path names an existing regular file, opens
 * it with libavformat and reads stream information. It then takes the duration, the best video
 * stream's size and frame rate, and the best audio stream's channels and sample rate. Every
 * failure leaves readable false with a reason in error, and the opened context is closed on each
 * path after opening.
 */
#include "SourceProbe.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include <sys/stat.h>

namespace {

std::string errorText(int code) {
    char buffer[AV_ERROR_MAX_STRING_SIZE] = "";
    av_strerror(code, buffer, sizeof buffer);
    return buffer;
}

} // namespace

SourceInfo probeSource(const std::string& path) {
    SourceInfo info;
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        info.error = "source not found: " + path;
        return info;
    }
    if (!S_ISREG(st.st_mode)) {
        info.error = "source is not a file: " + path;
        return info;
    }
    AVFormatContext* context = nullptr;
    // "file:" keeps a name such as "concat:..." or "http:..." a plain file name.
    int rc = avformat_open_input(&context, ("file:" + path).c_str(), nullptr, nullptr);
    if (rc < 0) {
        info.error = "cannot open source: " + errorText(rc);
        return info;
    }
    rc = avformat_find_stream_info(context, nullptr);
    if (rc < 0) {
        info.error = "cannot read source: " + errorText(rc);
        avformat_close_input(&context);
        return info;
    }
    if (context->duration > 0) {
        // Duration comes in AV_TIME_BASE units (microseconds), so 90,000,000 gives 90 seconds; an
        // unknown or zero duration stays 0.
        info.duration = static_cast<double>(context->duration) / AV_TIME_BASE;
    }
    const int video = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video >= 0) {
        const AVStream* stream = context->streams[video];
        // A cover picture is found as a video stream but does not count as video here; its size is
        // still recorded.
        info.hasVideo = (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0;
        info.width = stream->codecpar->width;
        info.height = stream->codecpar->height;
        const AVRational rate =
            stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
        if (rate.num > 0 && rate.den > 0) {
            info.frameRate = av_q2d(rate);
        }
    }
    const int audio = av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (audio >= 0) {
        const AVCodecParameters* par = context->streams[audio]->codecpar;
        info.hasAudio = true;
        info.channels = par->ch_layout.nb_channels;
        info.sampleRate = par->sample_rate;
    }
    avformat_close_input(&context);
    info.readable = info.hasVideo || info.hasAudio;
    if (!info.readable) {
        info.error = "source has neither video nor audio";
    }
    return info;
}

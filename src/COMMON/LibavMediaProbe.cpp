#include "COMMON/LibavMediaProbe.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// A file that keeps the demuxer busy longer than this is given up.
constexpr auto kProbeTimeLimit = std::chrono::seconds(10);
// A container that states no length is read through to its last packet, when it is small
// enough to be read in a moment and the reading ends within this time.
constexpr std::uintmax_t kScanSizeLimit = 2ULL * 1024 * 1024 * 1024;
constexpr auto kScanTimeLimit = std::chrono::seconds(20);

struct Deadline {
    std::chrono::steady_clock::time_point until;
};

int interruptWhenLate(void* opaque) {
    const auto* d = static_cast<const Deadline*>(opaque);
    return std::chrono::steady_clock::now() > d->until ? 1 : 0;
}

template <typename T> void set(T* out, T value) {
    if (out != nullptr) {
        *out = value;
    }
}

double streamSeconds(const AVFormatContext* fmt, const AVStream* st) {
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0) {
        return static_cast<double>(st->duration) * av_q2d(st->time_base);
    }
    if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0) {
        return static_cast<double>(fmt->duration) / AV_TIME_BASE;
    }
    return 0.0;
}

// Single pictures (PNG, JPEG, BMP...) come through the image demuxers.
bool isStillPictureFormat(const AVInputFormat* format) {
    const char* name = format->name;
    return std::strcmp(name, "image2") == 0 || std::strstr(name, "_pipe") != nullptr;
}

// The length from the packets' own timestamps: from the earliest start to the latest end
// over the streams that count (cover pictures do not). 0 when the reading was cut short
// or found no timestamp.
double LengthFromPackets(AVFormatContext* fmt, Deadline& deadline) {
    deadline.until = std::chrono::steady_clock::now() + kScanTimeLimit;
    AVPacket* packet = av_packet_alloc();
    if (packet == nullptr) {
        return 0.0;
    }
    double first = 0.0, last = 0.0;
    bool any = false;
    int result = 0;
    while ((result = av_read_frame(fmt, packet)) >= 0) {
        const AVStream* st = fmt->streams[packet->stream_index];
        const std::int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        const bool counts = (st->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0 &&
                            (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ||
                             st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO);
        if (counts && ts != AV_NOPTS_VALUE) {
            const double tb = av_q2d(st->time_base);
            const double start = static_cast<double>(ts) * tb;
            const double end =
                static_cast<double>(ts + (packet->duration > 0 ? packet->duration : 0)) * tb;
            first = any ? std::min(first, start) : start;
            last = any ? std::max(last, end) : end;
            any = true;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    // Only the end of the file is a length; a reading cut short by the deadline is none.
    if (result != AVERROR_EOF || !any) {
        return 0.0;
    }
    return last > first ? last - first : 0.0;
}

} // namespace

std::int32_t ProbeMediaWithLibav(const char* pszPath, double* pdLength, std::int32_t* pbVideo,
                                 std::int32_t* pbAudio, double* pdFrameRate, std::int32_t* pnWidth,
                                 std::int32_t* pnHeight, std::int32_t* pnVideoBitRate,
                                 std::int32_t* pnAudioBitRate, std::int32_t* pnSampleRate,
                                 std::int32_t* pnChannels) {
    set(pdLength, 0.0);
    set(pbVideo, 0);
    set(pbAudio, 0);
    set(pdFrameRate, 0.0);
    set(pnWidth, 0);
    set(pnHeight, 0);
    set(pnVideoBitRate, 0);
    set(pnAudioBitRate, 0);
    set(pnSampleRate, 0);
    set(pnChannels, 0);
    if (pszPath == nullptr) {
        return PROBE_FAILED;
    }
    // Only regular, non-empty files: a pipe or a device would keep the demuxer waiting.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(pszPath, ec) ||
        std::filesystem::file_size(pszPath, ec) == 0 || ec) {
        return PROBE_FAILED;
    }

    // The level is one setting for the whole process; files are probed on several threads
    // at once, so it is set once rather than by every probe.
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
    AVFormatContext* fmt = avformat_alloc_context();
    if (fmt == nullptr) {
        return PROBE_FAILED;
    }
    Deadline deadline{std::chrono::steady_clock::now() + kProbeTimeLimit};
    fmt->interrupt_callback.callback = interruptWhenLate;
    fmt->interrupt_callback.opaque = &deadline;
    if (avformat_open_input(&fmt, pszPath, nullptr, nullptr) < 0) {
        return PROBE_FAILED; // the context is freed on failure
    }
    if (avformat_find_stream_info(fmt, nullptr) < 0) {
        avformat_close_input(&fmt);
        return PROBE_FAILED;
    }

    const bool still = isStillPictureFormat(fmt->iformat);
    double videoLength = 0.0;
    double audioLength = 0.0;
    bool anyStream = false;
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        const AVStream* st = fmt->streams[i];
        const AVCodecParameters* par = st->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
            // Cover art inside a sound file is not a video stream.
            if ((st->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0) {
                continue;
            }
            set(pbVideo, 1);
            anyStream = true;
            AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
            set(pdFrameRate, rate.den > 0 ? av_q2d(rate) : 0.0);
            videoLength = still ? 0.0 : streamSeconds(fmt, st);
            set(pnWidth, static_cast<std::int32_t>(par->width));
            set(pnHeight, static_cast<std::int32_t>(std::abs(par->height)));
            const std::int64_t rateBits = par->bit_rate > 0 ? par->bit_rate : 0;
            set(pnVideoBitRate,
                static_cast<std::int32_t>(rateBits > INT32_MAX ? INT32_MAX : rateBits));
        } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
            set(pbAudio, 1);
            anyStream = true;
            audioLength = streamSeconds(fmt, st);
            const std::int64_t rateBits = par->bit_rate > 0 ? par->bit_rate : 0;
            set(pnAudioBitRate,
                static_cast<std::int32_t>(rateBits > INT32_MAX ? INT32_MAX : rateBits));
            set(pnSampleRate, static_cast<std::int32_t>(par->sample_rate));
            set(pnChannels, static_cast<std::int32_t>(par->ch_layout.nb_channels));
        }
    }
    double length = audioLength > videoLength ? audioLength : videoLength;
    if (length <= 0 && !still && anyStream &&
        std::filesystem::file_size(pszPath, ec) < kScanSizeLimit && !ec) {
        length = LengthFromPackets(fmt, deadline);
    }
    set(pdLength, length);
    avformat_close_input(&fmt);
    return PROBE_OK;
}

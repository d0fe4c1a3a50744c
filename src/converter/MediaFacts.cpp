/*
 * Reads a media file's basic facts and its list of subtitle tracks through libavformat, and
 * formats the facts as the -info answer line. probeMediaFile checks the path on disk first, then
 * opens the file, reads its stream info and walks the streams to fill MediaFacts.
 * readSubtitleTracks opens the file the same way but reads only its header. Both clear their
 * output first and silence libavformat's log for the whole process. Once the open succeeds, a
 * unique_ptr with InputCloser closes the input on every return. Errors come back as one line
 * naming the path, in libavformat's own words where the library failed.
 */
#include "MediaFacts.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

// The buffer starts zeroed and has the size libavformat names as the largest error text, so the
// returned string always ends inside it.
std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Deleter for the opened input: avformat_close_input takes the pointer's address, so it is handed
// the address of a local copy.
struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

} // namespace

// Example: 10 seconds of 1920x1080 video with sound gives "Duration:10 Width:1920 Height:1080
// Video:1 Audio:1"; snprintf cuts anything past 159 characters.
std::string formatInfoLine(const MediaFacts& facts) {
    char line[160];
    std::snprintf(line, sizeof line, "Duration:%lld Width:%d Height:%d Video:%d Audio:%d",
                  facts.durationSeconds, facts.width, facts.height, facts.video ? 1 : 0,
                  facts.audio ? 1 : 0);
    return line;
}

bool probeMediaFile(const std::string& path, MediaFacts& facts, std::string& error) {
    // Cleared first, so a false answer never leaves facts from an earlier file behind.
    facts = MediaFacts{};
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // A failed status query is reported the same way as a missing file.
    if (ec || !std::filesystem::exists(status)) {
        error = "cannot open \"" + path + "\": no such file";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = "cannot read \"" + path + "\": not a file";
        return false;
    }
    // On error file_size answers a non-zero value, so ec is tested as well; both cases are
    // reported as an empty file.
    if (std::filesystem::file_size(path, ec) == 0 || ec) {
        error = "cannot read \"" + path + "\": the file is empty";
        return false;
    }
    // This setting is global, so libavformat writes nothing of its own to the terminal from here
    // on.
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* raw = nullptr;
    // The prefix keeps a name such as "http:x" from being taken for a protocol.
    int rc = avformat_open_input(&raw, ("file:" + path).c_str(), nullptr, nullptr);
    if (rc < 0) {
        error = "cannot read \"" + path + "\": " + avError(rc);
        return false;
    }
    // The closer takes the context only after a successful open; from here every return closes the
    // input.
    std::unique_ptr<AVFormatContext, InputCloser> context(raw);
    // Fills in codec parameters and durations that the header alone may leave unknown.
    rc = avformat_find_stream_info(raw, nullptr);
    if (rc < 0) {
        error = "cannot read \"" + path + "\": " + avError(rc);
        return false;
    }
    // The longest duration in seconds over picture and sound streams and the container. Example: a
    // stream duration of 900000 in a 1/90000 time base counts as 10.0.
    double longest = 0.0;
    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        const AVStream* stream = raw->streams[i];
        const AVCodecParameters* codec = stream->codecpar;
        if (codec->codec_id == AV_CODEC_ID_NONE) {
            continue;
        }
        // Cover art travels as a one-picture video stream; it is no video.
        const bool picture = (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
        if (codec->codec_type == AVMEDIA_TYPE_VIDEO && !picture && codec->width > 0 &&
            codec->height > 0) {
            // The first real video stream sets the size; later ones only confirm that there is
            // video.
            if (!facts.video) {
                facts.width = codec->width;
                facts.height = codec->height;
            }
            facts.video = true;
        } else if (codec->codec_type == AVMEDIA_TYPE_AUDIO) {
            facts.audio = true;
        } else {
            // Subtitle, data and other streams count neither as media nor toward the duration.
            continue;
        }
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
            longest = std::max(longest,
                               static_cast<double>(stream->duration) * av_q2d(stream->time_base));
        }
    }
    if (!facts.video && !facts.audio) {
        error = "cannot read \"" + path + "\": no picture or sound found";
        return false;
    }
    // The container's duration is in AV_TIME_BASE units, so 10500000 gives 10.5 seconds.
    if (raw->duration != AV_NOPTS_VALUE && raw->duration > 0) {
        longest = std::max(longest, static_cast<double>(raw->duration) / AV_TIME_BASE);
    }
    // Truncated to whole seconds: 10.5 becomes 10, and a file with no known duration gives 0.
    facts.durationSeconds = static_cast<long long>(longest);
    return true;
}

bool readSubtitleTracks(const std::string& path, std::vector<SubtitleTrack>& tracks,
                        std::string& error) {
    tracks.clear();
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* raw = nullptr;
    // No stream-info probe here: the track list comes from the header alone.
    const int rc = avformat_open_input(&raw, ("file:" + path).c_str(), nullptr, nullptr);
    if (rc < 0) {
        error = "cannot read \"" + path + "\": " + avError(rc);
        return false;
    }
    std::unique_ptr<AVFormatContext, InputCloser> context(raw);
    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        const AVCodecParameters* codec = raw->streams[i]->codecpar;
        if (codec->codec_type != AVMEDIA_TYPE_SUBTITLE) {
            continue;
        }
        // A track of unknown kind is still counted, so that the numbers of the others stay
        // those ffmpeg gives them; nothing converts it.
        const AVCodecDescriptor* descriptor = avcodec_descriptor_get(codec->codec_id);
        SubtitleTrack track;
        // A track counts as text only with the text property and without the bitmap one. With no
        // descriptor it is named "unknown" and is not text.
        track.codec = descriptor != nullptr ? descriptor->name : "unknown";
        track.text = descriptor != nullptr && (descriptor->props & AV_CODEC_PROP_TEXT_SUB) != 0 &&
                     (descriptor->props & AV_CODEC_PROP_BITMAP_SUB) == 0;
        tracks.push_back(track);
    }
    return true;
}

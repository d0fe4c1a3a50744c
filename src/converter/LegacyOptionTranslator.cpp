/*
 * Translates the classic option set that the engine passes into a ConversionPlan for today's
 * ffmpeg, and lays that plan out as ffmpeg's argument list. translateLegacyOptions walks the
 * arguments once and looks each option up in RULES. Depending on the rule, the option is copied as
 * a modern option, ignored, refused with a reason, or handed to a handler that checks the value
 * and writes into a shared State. Crop, pad, size, deinterlace, volume and async are only
 * collected during the walk; buildFilters turns them into filter chains afterwards. The first
 * refused or malformed value ends the walk with plan.error set. ffmpegArguments then orders
 * everything around the input and the output.
 */
#include "LegacyOptionTranslator.h"

#include "profiles/ConverterExtraOptions.h"

extern "C" {
#include <libavutil/parseutils.h>
}

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace {

// The cast to unsigned char keeps bytes above 127 out of tolower's undefined range. Only ASCII
// letters change.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Choice values may carry a description after the value itself ("2 (Stereo)", "25 fps"):
// the first word is the value.
std::string_view firstWord(std::string_view text) {
    // Leading blanks are skipped, so "  25 fps" gives "25". A value of blanks only gives an empty
    // view, which every caller then refuses.
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    std::size_t end = 0;
    while (end < text.size() && !isSpace(text[end])) {
        ++end;
    }
    return text.substr(0, end);
}

// Digits only, with no sign: "", "+5" and "-1" all fail, so an empty value never counts as a
// number.
bool isUnsigned(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// At most one dot, with digits on either side and at least one side present. "25", "25." and ".5"
// pass; "." fails, and so does "1.2.3", whose fraction "2.3" is not all digits.
bool isDecimal(std::string_view text) {
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) {
        return isUnsigned(text);
    }
    const std::string_view whole = text.substr(0, dot);
    const std::string_view fraction = text.substr(dot + 1);
    return (isUnsigned(whole) || whole.empty()) && (isUnsigned(fraction) || fraction.empty()) &&
           !(whole.empty() && fraction.empty());
}

// Letters, digits, underscore, hyphen, dot and comma; an empty text is refused.
bool isName(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' ||
               c == '.' || c == ',';
    });
}

// A small non-negative number that fits an int (band sizes, volumes, channel counts).
bool readCount(std::string_view text, int& value) {
    // Nine digits at most, so the largest accepted value, 999999999, fits a 32-bit int and
    // from_chars cannot overflow. Signs, blanks and empty text are refused before parsing.
    if (!isUnsigned(text) || text.size() > 9) {
        return false;
    }
    std::from_chars(text.data(), text.data() + text.size(), value);
    return true;
}

// Indexes into State's crop and pad arrays, in this order.
enum Band { Top, Bottom, Left, Right };

// Gathers everything the walk learns. crop, pad, size, deinterlace, volume, async, videoFlags and
// videoCodec wait here until buildFilters, because their final form depends on options that may
// come later, such as a copied codec or a chosen size.
struct State {
    ConversionPlan plan;
    std::array<int, 4> crop{};
    std::array<int, 4> pad{};
    bool anyCrop = false;
    bool anyPad = false;
    std::string padColor = "0x000000";
    std::string size;
    bool deinterlace = false;
    std::string volume;
    std::string async;
    std::vector<std::string> videoFlags;
    std::string videoCodec;

    // Appends the option and its value as two separate arguments, so a value holding spaces stays
    // one argument for ffmpeg.
    void output(std::string_view option, std::string_view value) {
        plan.outputOptions.emplace_back(option);
        plan.outputOptions.emplace_back(value);
    }
};

// A handler answers an error text, or nothing when it took the value.
using Handler = std::string (*)(State&, std::string_view key, std::string_view value);

enum class Action {
    Output,  // `text` is the modern option (with its fixed value for a switch)
    Input,   // the same, placed before the input
    Ignore,  // no effect on the file written
    Refuse,  // `text` says why
    Special, // `handler` does the work
};

// For Output and Input rules, text may hold several words ("-g 1", "-stream_loop -1"). They are
// split on spaces into separate arguments, and the user's value follows only when takesValue is
// set.
struct OptionRule {
    std::string_view key;
    bool takesValue;
    Action action;
    std::string_view text = {};
    Handler handler = nullptr;
};

// Bit rates: the engine appends "k" to the kbit/s figure of a profile, so "800" arrives as
// "800k", and a profile that already wrote "800k" arrives as "800kk".
std::string bitRate(std::string_view raw, std::string& error) {
    // No first-word shortcut here: "800 kbps" must not become 800 bit/s.
    const std::string_view value = raw;
    // The leading digits and dots are the number and the rest is the unit. "800k" gives "800k";
    // "800kk" has the unit "kk", cut to "k"; "2MK" has "mk", cut to "m", and gives "2M". "800
    // kbps" keeps the unit " kbps" and is refused.
    std::size_t digits = 0;
    while (digits < value.size() &&
           (std::isdigit(static_cast<unsigned char>(value[digits])) != 0 || value[digits] == '.')) {
        ++digits;
    }
    const std::string_view number = value.substr(0, digits);
    std::string unit = lower(value.substr(digits));
    // Only a doubled suffix is shortened: "kk" and "mk", the engine's extra "k" after the
    // profile's own unit.
    if (unit.size() == 2 && unit[1] == 'k' && (unit[0] == 'k' || unit[0] == 'm')) {
        unit.pop_back();
    }
    // isDecimal also refuses an empty number, so a bare "k" or "auto-like" text fails here.
    if (!isDecimal(number) || !(unit.empty() || unit == "k" || unit == "m")) {
        error = "'" + std::string(raw) + "' is not a bit rate";
        return {};
    }
    return std::string(number) + (unit == "m" ? "M" : unit);
}

// The key decides the stream: -b sets the video rate, and any other key reaching here (-ab) sets
// the audio rate.
std::string onBitRate(State& s, std::string_view key, std::string_view value) {
    std::string error;
    const std::string rate = bitRate(value, error);
    if (!error.empty()) {
        return error;
    }
    s.output(key == "b" ? "-b:v" : "-b:a", rate);
    return {};
}

// An empty result from normalizeFrameRate means the value was refused.
std::string onFrameRate(State& s, std::string_view, std::string_view value) {
    const std::string rate = normalizeFrameRate(value);
    if (rate.empty()) {
        return "'" + std::string(value) + "' is not a frame rate";
    }
    s.output("-r", rate);
    return {};
}

// av_parse_video_size takes "WxH" as well as named sizes, and the result is stored as plain "WxH".
// Nothing is output yet: buildFilters decides between -s and a scale filter.
std::string onSize(State& s, std::string_view, std::string_view value) {
    const std::string text(firstWord(value));
    int width = 0;
    int height = 0;
    if (av_parse_video_size(&width, &height, text.c_str()) < 0) {
        return "'" + std::string(value) + "' is not a picture size";
    }
    s.size = std::to_string(width) + "x" + std::to_string(height);
    return {};
}

std::string onSampleRate(State& s, std::string_view, std::string_view value) {
    std::string text = lower(firstWord(value));
    // A trailing "hz" is dropped in any case, so "44100Hz" reads as 44100. A value of "hz" alone
    // is kept whole and then refused, and a rate of 0 is refused too.
    if (text.size() > 2 && text.ends_with("hz")) {
        text.resize(text.size() - 2);
    }
    int rate = 0;
    if (!readCount(text, rate) || rate == 0) {
        return "'" + std::string(value) + "' is not a sample rate";
    }
    s.output("-ar", std::to_string(rate));
    return {};
}

std::string onChannels(State& s, std::string_view, std::string_view value) {
    int channels = 0;
    // Only 1 to 64 channels pass; the first word is read, so "2 (Stereo)" gives 2.
    if (!readCount(firstWord(value), channels) || channels < 1 || channels > 64) {
        return "'" + std::string(value) + "' is not a channel count";
    }
    s.output("-ac", std::to_string(channels));
    return {};
}

std::string onAspect(State& s, std::string_view, std::string_view value) {
    const std::string_view text = firstWord(value);
    // Only the characters are checked (digits, ".", ":" and "/"), so "16:9" and "1.7778" both pass
    // through as written.
    const bool valid = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '.' || c == ':' || c == '/';
    });
    if (!valid) {
        return "'" + std::string(value) + "' is not an aspect ratio";
    }
    s.output("-aspect", text);
    return {};
}

struct CodecAlias {
    std::string_view legacy;
    std::string_view modern;
};

// Codec names of the classic option set whose encoder has another name in today's ffmpeg.
constexpr std::array<CodecAlias, 22> CODEC_ALIASES = {{
    {"mp3", "libmp3lame"},
    {"libfaac", "aac"},
    {"faac", "aac"},
    {"vorbis", "libvorbis"},
    {"opus", "libopus"},
    {"amr_nb", "libopencore_amrnb"},
    {"libamr_nb", "libopencore_amrnb"},
    {"amr_wb", "libvo_amrwbenc"},
    {"libamr_wb", "libvo_amrwbenc"},
    {"xvid", "libxvid"},
    {"x264", "libx264"},
    {"h264", "libx264"},
    {"libx264", "libx264"},
    {"x265", "libx265"},
    {"h265", "libx265"},
    {"hevc", "libx265"},
    {"theora", "libtheora"},
    {"vp8", "libvpx"},
    {"vp9", "libvpx-vp9"},
    {"msmpeg4v3", "msmpeg4"},
    {"flv1", "flv"},
    // No encoder of the first Microsoft MPEG-4 variant is left; the second is its nearest.
    {"msmpeg4v1", "msmpeg4v2"},
}};

// The codec name is lowercased and, when it is listed in CODEC_ALIASES, swapped for its modern
// encoder. A name that is not listed is passed on unchanged.
std::string onCodec(State& s, std::string_view key, std::string_view value) {
    std::string codec = lower(firstWord(value));
    if (!isName(codec)) {
        return "'" + std::string(value) + "' is not a codec name";
    }
    for (const CodecAlias& alias : CODEC_ALIASES) {
        if (alias.legacy == codec) {
            // Only this alias changes the encoder rather than its name, so it alone earns a
            // notice.
            if (codec == "msmpeg4v1") {
                s.plan.notices.push_back("video codec msmpeg4v1 has no encoder any more; "
                                         "msmpeg4v2 is used instead");
            }
            codec = alias.modern;
            break;
        }
    }
    if (key == "vcodec") {
        s.videoCodec = codec;
        // A later -vcodec overrides an earlier one, and videoCopied follows the last one.
        // buildFilters reads both after the walk.
        s.plan.videoCopied = codec == "copy";
    } else if (key == "acodec") {
        s.plan.audioCopied = codec == "copy";
    }
    // The key selects the stream: vcodec gives -c:v, acodec gives -c:a, and scodec, the only other
    // key routed here, gives -c:s.
    s.output(key == "vcodec" ? "-c:v" : key == "acodec" ? "-c:a" : "-c:s", codec);
    return {};
}

std::string onBand(State& s, std::string_view key, std::string_view value) {
    int size = 0;
    if (!readCount(value, size)) {
        return "'" + std::string(value) + "' is not a band size in pixels";
    }
    const bool crop = key.starts_with("crop");
    // The side is what follows "crop" (4 letters) or "pad" (3): "croptop" gives "top", "padleft"
    // gives "left". Anything else counts as Right, and only the eight band keys of RULES reach
    // here.
    const std::string_view side = key.substr(crop ? 4 : 3);
    const Band band = side == "top"      ? Top
                      : side == "bottom" ? Bottom
                      : side == "left"   ? Left
                                         : Right;
    (crop ? s.crop : s.pad)[band] = size;
    (crop ? s.anyCrop : s.anyPad) |= size > 0;
    return {};
}

std::string onPadColor(State& s, std::string_view, std::string_view value) {
    // "#FF8000", "0xFF8000" and "FF8000" are all accepted and stored as "0xff8000"; anything but
    // exactly six hex digits is refused.
    std::string_view hex = value;
    if (hex.starts_with("#")) {
        hex.remove_prefix(1);
    } else if (hex.starts_with("0x") || hex.starts_with("0X")) {
        hex.remove_prefix(2);
    }
    const bool valid = hex.size() == 6 && std::all_of(hex.begin(), hex.end(), [](char c) {
                           return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                       });
    if (!valid) {
        return "'" + std::string(value) + "' is not a colour (000000 to FFFFFF)";
    }
    s.padColor = "0x" + lower(hex);
    return {};
}

std::string onDeinterlace(State& s, std::string_view, std::string_view) {
    s.deinterlace = true;
    return {};
}

// The volume is given in 256ths; 256 leaves the sound as it is.
std::string onVolume(State& s, std::string_view, std::string_view value) {
    // The value is divided by 256 and written in its shortest form: 512 gives "volume=2", 128
    // gives "volume=0.5", and 0 gives "volume=0". A value of 256 clears any earlier setting.
    int volume = 0;
    if (!readCount(value, volume)) {
        return "'" + std::string(value) + "' is not a volume (256 is normal)";
    }
    if (volume == 256) {
        s.volume.clear();
        return {};
    }
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, volume / 256.0);
    s.volume = "volume=" + std::string(text, end.ptr);
    return {};
}

// -async N stretches or squeezes the sound by up to N samples a second to keep it in sync;
// today that is the resampler's async setting.
std::string onAudioSync(State& s, std::string_view, std::string_view value) {
    int samples = 0;
    if (!readCount(value, samples)) {
        return "'" + std::string(value) + "' is not an audio sync method";
    }
    // A value of 0 clears an earlier setting, and 1 gives "aresample=async=1". The result waits in
    // State until buildFilters.
    s.async = samples == 0 ? std::string() : "aresample=async=" + std::to_string(samples);
    return {};
}

std::string onVideoSync(State& s, std::string_view, std::string_view value) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> MODES = {{
        {"-1", "auto"},
        {"0", "passthrough"},
        {"1", "cfr"},
        {"2", "vfr"},
        {"auto", "auto"},
        {"passthrough", "passthrough"},
        {"cfr", "cfr"},
        {"vfr", "vfr"},
        {"drop", "drop"},
    }};
    // The old numeric codes and today's names are both accepted, in any case; "drop" exists by
    // name only.
    const std::string mode = lower(value);
    for (const auto& [legacy, modern] : MODES) {
        if (legacy == mode) {
            s.output("-fps_mode", modern);
            return {};
        }
    }
    return "'" + std::string(value) + "' is not a video sync method";
}

// Where stream headers go: 1 global, 2 in the stream (what encoders do unasked), 3 both.
std::string onGlobalHeader(State& s, std::string_view, std::string_view value) {
    // Values 1 and 3 ask for a global header, and 2 needs no flag. The flags are joined in
    // buildFilters into a single -flags:v.
    if (value == "1" || value == "3") {
        s.videoFlags.emplace_back("+global_header");
        return {};
    }
    if (value == "2") {
        return {};
    }
    return "'" + std::string(value) + "' is not a header storage type (1, 2 or 3)";
}

// file:stream[:syncfile:syncstream], with "." or ":" between the numbers; the sync part
// has no meaning for a single output with resampled sound and is dropped.
std::string onMap(State& s, std::string_view, std::string_view value) {
    std::string text(value);
    // Dots become colons, so "0.1" and "0:1" read alike. Only the first two numbers are kept:
    // "0:1:0:0" maps "0:1", and "0" alone maps all of file 0. "0:" is refused because its stream
    // part is empty.
    std::replace(text.begin(), text.end(), '.', ':');
    const std::size_t first = text.find(':');
    const std::size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    const std::string file = text.substr(0, first);
    const std::string stream =
        first == std::string::npos ? std::string() : text.substr(first + 1, second - first - 1);
    if (!isUnsigned(file) || (first != std::string::npos && !isUnsigned(stream))) {
        return "'" + std::string(value) + "' is not a stream mapping";
    }
    s.output("-map", stream.empty() ? file : file + ":" + stream);
    // Once any -map is given, ffmpegArguments leaves out its own default maps and subtitle
    // options.
    s.plan.streamsMapped = true;
    return {};
}

// outfile:infile; there is one output, so only the input counts.
std::string onMapMetadata(State& s, std::string_view, std::string_view value) {
    // "0:1" gives "-map_metadata 1", and a bare "2" gives "2". Both sides must be plain numbers.
    const std::size_t colon = value.find(':');
    const std::string_view input =
        colon == std::string_view::npos ? value : value.substr(colon + 1);
    if (!isUnsigned(input) ||
        (colon != std::string_view::npos && !isUnsigned(value.substr(0, colon)))) {
        return "'" + std::string(value) + "' is not a metadata mapping (outfile:infile)";
    }
    s.output("-map_metadata", input);
    return {};
}

std::string onMotionEstimation(State& s, std::string_view, std::string_view value) {
    const std::string method = lower(value);
    // zero, epzs and the x1/xone pair go to -motion_est. The removed full, phods and log fall back
    // to epzs with a notice, and the x264-style names go to -me_method.
    if (method == "zero" || method == "epzs") {
        s.output("-motion_est", method);
    } else if (method == "x1" || method == "xone") {
        s.output("-motion_est", "xone");
    } else if (method == "full" || method == "phods" || method == "log") {
        s.plan.notices.push_back("motion estimation method " + method +
                                 " is no longer available; epzs is used instead");
        s.output("-motion_est", "epzs");
    } else if (method == "dia" || method == "hex" || method == "umh" || method == "esa" ||
               method == "tesa") {
        s.output("-me_method", method);
    } else {
        return "'" + std::string(value) + "' is not a motion estimation method";
    }
    return {};
}

std::string onMetadata(State& s, std::string_view key, std::string_view value) {
    // "author" is called "artist" by every container writer of today.
    const std::string_view name = key == "author" ? "artist" : key;
    s.output("-metadata", std::string(name) + "=" + std::string(value));
    return {};
}

// The recording time is the creation_time tag today ("now" is still understood).
std::string onTimestamp(State& s, std::string_view, std::string_view value) {
    s.output("-metadata", "creation_time=" + std::string(value));
    return {};
}

std::string onLanguage(State& s, std::string_view key, std::string_view value) {
    // Two or three letters, stored lowercased. alang tags the first audio stream; slang, the only
    // other key routed here, tags the first subtitle stream.
    const bool valid = (value.size() == 2 || value.size() == 3) &&
                       std::all_of(value.begin(), value.end(), [](char c) {
                           return std::isalpha(static_cast<unsigned char>(c)) != 0;
                       });
    if (!valid) {
        return "'" + std::string(value) + "' is not a language code";
    }
    s.output(key == "alang" ? "-metadata:s:a:0" : "-metadata:s:s:0", "language=" + lower(value));
    return {};
}

std::string onDuration(State& s, std::string_view, std::string_view value) {
    // "full" in any case means no limit. Any other value goes to -t unchecked, for ffmpeg to
    // judge.
    if (lower(value) != "full") {
        s.output("-t", value);
    }
    return {};
}

// Seeking on the input is as exact as decoding and dropping, and much faster.
std::string onStart(State& s, std::string_view, std::string_view value) {
    // Only the exact text "00:00:00" is skipped; "0" still adds "-ss 0". This is an input option,
    // so it lands before -i.
    if (value != "00:00:00") {
        s.plan.inputOptions.emplace_back("-ss");
        s.plan.inputOptions.emplace_back(value);
    }
    return {};
}

std::string onFormat(State& s, std::string_view, std::string_view value) {
    if (!isName(value)) {
        return "'" + std::string(value) + "' is not a format name";
    }
    s.output("-f", lower(value));
    return {};
}

std::string onInput(State& s, std::string_view, std::string_view value) {
    if (value.empty()) {
        return "the input file name is empty";
    }
    // A second -i is refused rather than replacing the first.
    if (!s.plan.inputPath.empty()) {
        return "only one input file is accepted";
    }
    s.plan.inputPath = value;
    return {};
}

std::string onOverwrite(State& s, std::string_view, std::string_view) {
    s.plan.overwrite = true;
    return {};
}

std::string onVideoOff(State& s, std::string_view, std::string_view) {
    s.plan.videoDisabled = true;
    s.plan.outputOptions.emplace_back("-vn");
    return {};
}

std::string onAudioOff(State& s, std::string_view, std::string_view) {
    s.plan.audioDisabled = true;
    s.plan.outputOptions.emplace_back("-an");
    return {};
}

// The option is accepted with a notice, and its value is dropped.
std::string onNoLongerUsed(State& s, std::string_view key, std::string_view) {
    s.plan.notices.push_back("option -" + std::string(key) +
                             " has no effect any more and is ignored");
    return {};
}

// Shared refusal text for every capture-device option in RULES.
constexpr std::string_view DEVICES = "capture devices are not supported: the converter reads files";
constexpr std::string_view NEW_STREAMS =
    "adding further streams is not supported: one stream of each kind is written";

// Every option of the classic set. takesValue follows the option catalogue's flags (0x1):
// the engine writes a value only after those.
constexpr std::array<OptionRule, 101> RULES = {{
    {"L", false, Action::Ignore},
    {"h", false, Action::Ignore},
    {"ter", false, Action::Ignore},
    {"formats", false, Action::Ignore},
    {"f", true, Action::Special, {}, onFormat},
    {"i", true, Action::Special, {}, onInput},
    {"y", false, Action::Special, {}, onOverwrite},
    {"map", true, Action::Special, {}, onMap},
    {"map_meta_data", true, Action::Special, {}, onMapMetadata},
    {"t", true, Action::Special, {}, onDuration},
    {"fs", true, Action::Output, "-fs"},
    {"ss", true, Action::Special, {}, onStart},
    {"itsoffset", true, Action::Input, "-itsoffset"},
    {"title", true, Action::Special, {}, onMetadata},
    {"timestamp", true, Action::Special, {}, onTimestamp},
    {"author", true, Action::Special, {}, onMetadata},
    {"copyright", true, Action::Special, {}, onMetadata},
    {"comment", true, Action::Special, {}, onMetadata},
    {"album", true, Action::Special, {}, onMetadata},
    {"benchmark", false, Action::Output, "-benchmark"},
    {"dump", false, Action::Output, "-dump"},
    {"hex", false, Action::Output, "-hex"},
    {"re", false, Action::Input, "-re"},
    {"loop_input", false, Action::Input, "-stream_loop -1"},
    {"loop_output", true, Action::Output, "-loop"},
    // The converter chooses its own log level so that its messages stay readable lines.
    {"v", true, Action::Ignore},
    {"target", true, Action::Output, "-target"},
    {"threads", true, Action::Output, "-threads"},
    {"vsync", true, Action::Special, {}, onVideoSync},
    {"async", true, Action::Special, {}, onAudioSync},
    {"vglobal", true, Action::Special, {}, onGlobalHeader},
    {"copyts", false, Action::Output, "-copyts"},
    {"shortest", false, Action::Output, "-shortest"},
    {"dts_delta_threshold", true, Action::Output, "-dts_delta_threshold"},
    {"b", true, Action::Special, {}, onBitRate},
    {"vframes", true, Action::Output, "-frames:v"},
    {"aframes", true, Action::Output, "-frames:a"},
    {"dframes", true, Action::Output, "-frames:d"},
    {"r", true, Action::Special, {}, onFrameRate},
    {"s", true, Action::Special, {}, onSize},
    {"aspect", true, Action::Special, {}, onAspect},
    {"pix_fmt", true, Action::Output, "-pix_fmt"},
    {"croptop", true, Action::Special, {}, onBand},
    {"cropbottom", true, Action::Special, {}, onBand},
    {"cropleft", true, Action::Special, {}, onBand},
    {"cropright", true, Action::Special, {}, onBand},
    {"padtop", true, Action::Special, {}, onBand},
    {"padbottom", true, Action::Special, {}, onBand},
    {"padleft", true, Action::Special, {}, onBand},
    {"padright", true, Action::Special, {}, onBand},
    {"padcolor", true, Action::Special, {}, onPadColor},
    {"intra", false, Action::Output, "-g 1"},
    {"vn", false, Action::Special, {}, onVideoOff},
    {"vdt", true, Action::Input, "-discard:v"},
    {"qscale", true, Action::Output, "-q:v"},
    {"qdiff", true, Action::Output, "-qdiff:v"},
    {"rc_eq", true, Action::Output, "-rc_eq:v"},
    {"rc_override", true, Action::Output, "-rc_override:v"},
    {"vcodec", true, Action::Special, {}, onCodec},
    {"me", true, Action::Special, {}, onMotionEstimation},
    {"me_threshold", true, Action::Special, {}, onNoLongerUsed},
    {"ps", true, Action::Output, "-ps:v"},
    {"strict", true, Action::Output, "-strict"},
    // The source's quantiser is not known to today's encoders; a fine fixed one keeps the
    // quality as near to the source as a quantiser can.
    {"sameq", false, Action::Output, "-q:v 2"},
    {"pass", true, Action::Output, "-pass"},
    {"passlogfile", true, Action::Output, "-passlogfile"},
    {"deinterlace", false, Action::Special, {}, onDeinterlace},
    {"psnr", false, Action::Output, "-psnr"},
    {"vstats", false, Action::Output, "-vstats"},
    {"vhook", true, Action::Refuse,
     "video hook modules are not supported: they would load outside code"},
    {"intra_matrix", true, Action::Output, "-intra_matrix"},
    {"inter_matrix", true, Action::Output, "-inter_matrix"},
    {"top", true, Action::Output, "-top"},
    {"dc", true, Action::Output, "-dc"},
    {"vtag", true, Action::Output, "-tag:v"},
    {"newvideo", false, Action::Refuse, NEW_STREAMS},
    {"qphist", false, Action::Output, "-qphist"},
    {"ab", true, Action::Special, {}, onBitRate},
    {"aq", true, Action::Output, "-q:a"},
    {"ar", true, Action::Special, {}, onSampleRate},
    {"ac", true, Action::Special, {}, onChannels},
    {"an", false, Action::Special, {}, onAudioOff},
    {"acodec", true, Action::Special, {}, onCodec},
    {"atag", true, Action::Output, "-tag:a"},
    {"vol", true, Action::Special, {}, onVolume},
    {"newaudio", false, Action::Refuse, NEW_STREAMS},
    {"alang", true, Action::Special, {}, onLanguage},
    {"scodec", true, Action::Special, {}, onCodec},
    {"newsubtitle", false, Action::Refuse, NEW_STREAMS},
    {"slang", true, Action::Special, {}, onLanguage},
    {"vd", true, Action::Refuse, DEVICES},
    {"vc", true, Action::Refuse, DEVICES},
    {"tvstd", true, Action::Refuse,
     "television standards belong to capture devices, which the converter does not read"},
    {"ad", true, Action::Refuse, DEVICES},
    {"grab", true, Action::Refuse, DEVICES},
    {"gd", true, Action::Refuse, DEVICES},
    {"muxdelay", true, Action::Output, "-muxdelay"},
    {"muxpreload", true, Action::Output, "-muxpreload"},
    {"absf", true, Action::Output, "-bsf:a"},
    {"vbsf", true, Action::Output, "-bsf:v"},
    {"default", true, Action::Refuse,
     "it is no setting of its own; a profile names the encoder setting itself"},
}};

const OptionRule* findRule(std::string_view key) {
    // Linear search with an exact, case-sensitive match; "VCODEC" finds no rule.
    for (const OptionRule& rule : RULES) {
        if (rule.key == key) {
            return &rule;
        }
    }
    return nullptr;
}

void appendWords(std::vector<std::string>& to, std::string_view words) {
    while (!words.empty()) {
        const std::size_t space = words.find(' ');
        to.emplace_back(words.substr(0, space));
        // Splits on each single space; "-stream_loop -1" gives two arguments.
        words = space == std::string_view::npos ? std::string_view() : words.substr(space + 1);
    }
}

// An option name as opposed to a value: a hyphen and a letter ("-1" is a value).
bool looksLikeOption(std::string_view arg) {
    // "-1" and "-" count as values and "-crf" as an option. This decides whether an extra option
    // has its value.
    return arg.size() > 1 && arg[0] == '-' && std::isalpha(static_cast<unsigned char>(arg[1]));
}

std::string applyOption(State& s, const OptionRule& rule, std::string_view value) {
    // "Auto" leaves the choice to the converter, whatever the option.
    if (rule.takesValue && rule.key != "i" && lower(value) == "auto") {
        return {};
    }
    switch (rule.action) {
    case Action::Output:
    case Action::Input: {
        // Output and Input differ only in which list receives the words.
        auto& to = rule.action == Action::Output ? s.plan.outputOptions : s.plan.inputOptions;
        appendWords(to, rule.text);
        if (rule.takesValue) {
            to.emplace_back(value);
        }
        return {};
    }
    case Action::Ignore:
        return {};
    case Action::Refuse:
        return std::string(rule.text);
    case Action::Special:
        // The key is passed on so that one handler can serve several options (onBand, onCodec,
        // onMetadata).
        return rule.handler(s, rule.key, value);
    }
    return {};
}

// Filters run in the order they are pushed: yadif, crop, scale, pad, then the even-sides filter.
// Audio gets async before volume.
void buildFilters(State& s) {
    ConversionPlan& plan = s.plan;
    if (s.deinterlace) {
        plan.videoFilters.emplace_back("yadif");
    }
    if (s.anyCrop) {
        // croptop 8, cropbottom 8 and cropleft 4 give "crop=w=iw-4:h=ih-16:x=4:y=8".
        plan.videoFilters.push_back("crop=w=iw-" + std::to_string(s.crop[Left] + s.crop[Right]) +
                                    ":h=ih-" + std::to_string(s.crop[Top] + s.crop[Bottom]) +
                                    ":x=" + std::to_string(s.crop[Left]) +
                                    ":y=" + std::to_string(s.crop[Top]));
    }
    if (s.anyPad) {
        // The picture is scaled to the chosen size first; the bands come around it.
        if (!s.size.empty()) {
            // "640x480" becomes "scale=640:480". It is placed before pad, so the picture takes the
            // chosen size and the bands add to it. Without padding, the size goes out as -s.
            std::string scale = "scale=" + s.size;
            scale[scale.find('x')] = ':';
            plan.videoFilters.push_back(scale);
        }
        plan.videoFilters.push_back("pad=w=iw+" + std::to_string(s.pad[Left] + s.pad[Right]) +
                                    ":h=ih+" + std::to_string(s.pad[Top] + s.pad[Bottom]) +
                                    ":x=" + std::to_string(s.pad[Left]) +
                                    ":y=" + std::to_string(s.pad[Top]) + ":color=" + s.padColor);
    } else if (!s.size.empty()) {
        s.output("-s", s.size);
    }
    if (!s.async.empty()) {
        plan.audioFilters.push_back(s.async);
    }
    if (!s.volume.empty()) {
        plan.audioFilters.push_back(s.volume);
    }
    // A copied stream is not decoded, so nothing can be done to it; the engine's audio
    // sync setting goes without a word, anything a profile chose is named.
    if (plan.videoCopied && !plan.videoFilters.empty()) {
        plan.notices.push_back("the picture is copied unchanged: deinterlace, crop and pad "
                               "settings have no effect");
        plan.videoFilters.clear();
    }
    // These encoders refuse a picture with an odd side; a source of odd size (a crop, a
    // phone recording) is rounded down to even sides when no size was chosen, and a side of
    // one pixel becomes two.
    if (!plan.videoCopied && !plan.videoDisabled && s.size.empty() &&
        (s.videoCodec == "libx264" || s.videoCodec == "libx265" || s.videoCodec == "wmv1" ||
         s.videoCodec == "wmv2")) {
        plan.videoFilters.emplace_back(EVEN_SIDES_FILTER);
    }
    // Only a volume change is named. Async is dropped silently, as the comment above says.
    if (plan.audioCopied && !s.volume.empty()) {
        plan.notices.push_back("the sound is copied unchanged: -vol has no effect");
    }
    if (plan.audioCopied) {
        plan.audioFilters.clear();
    }
    // The HEVC encoder writes its own notes past ffmpeg's log level; only its warnings
    // are messages worth a line.
    if (s.videoCodec == "libx265") {
        // This is added after the walk, so it follows every output option that the options
        // produced.
        s.output("-x265-params", "log-level=warning");
    }
    if (!s.videoFlags.empty()) {
        // The flags are joined with no separator: two "+global_header" entries give
        // "+global_header+global_header".
        std::string flags;
        for (const std::string& flag : s.videoFlags) {
            flags += flag;
        }
        s.output("-flags:v", flags);
    }
}

// The separator goes only between parts; an empty list gives "".
std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty()) {
            out += separator;
        }
        out += part;
    }
    return out;
}

} // namespace

// Rounded NTSC rates become exact fractions, so "29.97" gives "30000/1001". A fraction needs
// digits on both sides and a denominator with a non-zero digit: "25/0" and "25/000" are refused.
// Decimals of zeros and dots only, such as "0" or "0.00", are refused. Accepted values come back
// lowercased.
std::string normalizeFrameRate(std::string_view value) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> NTSC = {{
        {"23.97", "24000/1001"},
        {"23.976", "24000/1001"},
        {"29.97", "30000/1001"},
        {"47.95", "48000/1001"},
        {"59.94", "60000/1001"},
        {"119.88", "120000/1001"},
    }};
    const std::string rate = lower(firstWord(value));
    for (const auto& [rounded, exact] : NTSC) {
        if (rounded == rate) {
            return std::string(exact);
        }
    }
    const std::size_t slash = rate.find('/');
    if (slash != std::string::npos) {
        const bool fraction = isUnsigned(std::string_view(rate).substr(0, slash)) &&
                              isUnsigned(std::string_view(rate).substr(slash + 1));
        return fraction && rate.substr(slash + 1).find_first_not_of('0') != std::string::npos
                   ? rate
                   : std::string();
    }
    if (isDecimal(rate)) {
        return rate.find_first_not_of("0.") == std::string::npos ? std::string() : rate;
    }
    // Named rates such as ntsc, pal or film.
    AVRational parsed{0, 1};
    return av_parse_video_rate(&parsed, rate.c_str()) >= 0 ? rate : std::string();
}

ConversionPlan translateLegacyOptions(const std::vector<std::string>& args) {
    State s;
    // Returns a copy of the plan with error set. The walk stops at the first problem, and no later
    // argument is read.
    auto fail = [&s](std::string message) {
        s.plan.error = std::move(message);
        return s.plan;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The engine puts the target last; a target whose name starts with a hyphen is
        // still the target there, unless it names an option.
        const bool lastNamesNoOption = i + 1 == args.size() && arg.size() > 1 &&
                                       findRule(arg.substr(1)) == nullptr &&
                                       !IsConverterExtraOption(arg.substr(1));
        if (arg.size() < 2 || arg[0] != '-' || lastNamesNoOption) {
            if (arg.empty()) {
                return fail("the output file name is empty");
            }
            // Only one target is allowed; a second non-option argument fails the plan.
            if (!s.plan.targetPath.empty()) {
                return fail("more than one output file: \"" + s.plan.targetPath + "\" and \"" +
                            arg + "\"");
            }
            s.plan.targetPath = arg;
            continue;
        }
        const std::string key = arg.substr(1);
        if (const OptionRule* rule = findRule(key)) {
            std::string_view value;
            // A rule's value is the next argument, whatever it looks like, even "-y". Extra
            // options, below, refuse a next argument that looks like an option.
            if (rule->takesValue) {
                if (i + 1 >= args.size()) {
                    return fail("option -" + key + " needs a value");
                }
                value = args[++i];
            }
            const std::string error = applyOption(s, *rule, value);
            if (!error.empty()) {
                std::string message = "option -" + key;
                message += " refused: ";
                message += error;
                return fail(message);
            }
            continue;
        }
        if (IsConverterExtraOption(key)) {
            if (i + 1 >= args.size() || looksLikeOption(args[i + 1])) {
                return fail("option -" + key + " needs a value");
            }
            // Extra options pass through under their own name, hyphen included, with the value
            // unchanged.
            s.output(arg, args[++i]);
            continue;
        }
        return fail("option -" + key + " refused: it is not a setting this converter knows");
    }
    // Input and target are checked only after the walk, so they may come in any order.
    // buildFilters runs only on a plan with no error.
    if (s.plan.inputPath.empty()) {
        return fail("no input file given (-i)");
    }
    if (s.plan.targetPath.empty()) {
        return fail("no output file given");
    }
    buildFilters(s);
    return s.plan;
}

std::string lowerExtension(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // The dot must come after the last slash: "/a.b/c" has no extension, and "name." gives an
    // empty one. "clip.MKV" gives "mkv".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return extension;
}

// An unknown or missing extension gives false, so only the first sound track is mapped.
bool holdsSeveralSoundTracks(const std::string& path) {
    const std::string extension = lowerExtension(path);
    constexpr std::string_view kSeveral[] = {"mkv",  "mka", "webm", "mp4",  "m4v", "m4a", "mov",
                                             "3gp",  "3g2", "avi",  "asf",  "wmv", "wma", "mpg",
                                             "mpeg", "vob", "ts",   "m2ts", "ogg", "ogv", "nut"};
    for (const std::string_view known : kSeveral) {
        if (extension == known) {
            return true;
        }
    }
    return false;
}

// Arguments come in this order: the fixed progress and log settings, input options, -i, the
// default maps, output options, -vf, -af, then -y and the output. The "file:" prefix makes ffmpeg
// read both names as plain files, even when they hold a colon.
std::vector<std::string> ffmpegArguments(const ConversionPlan& plan, const std::string& source,
                                         const std::string& frameRateFilter,
                                         const std::string& output) {
    // Progress goes to descriptor 3 as key=value blocks, four times a second; the converter
    // turns each block into one status line.
    std::vector<std::string> args = {"-hide_banner", "-nostats", "-loglevel",     "warning",
                                     "-progress",    "pipe:3",   "-stats_period", "0.25"};
    args.insert(args.end(), plan.inputOptions.begin(), plan.inputOptions.end());
    args.emplace_back("-i");
    args.push_back("file:" + source);
    // The first video, every sound track the target can hold (the first one alone for a
    // file of one track) and the subtitle tracks chosen for it; a cover picture in a sound file is
    // an attached picture ("V" leaves those out), not a video to encode.
    if (!plan.streamsMapped) {
        if (!plan.videoDisabled) {
            // The trailing "?" makes each map optional, so a source without video or sound does
            // not fail. Subtitle options ride only with the default maps.
            args.insert(args.end(), {"-map", "0:V:0?"});
        }
        if (!plan.audioDisabled) {
            args.insert(args.end(), {"-map", holdsSeveralSoundTracks(output) ? "0:a?" : "0:a:0?"});
        }
        args.insert(args.end(), plan.subtitleOptions.begin(), plan.subtitleOptions.end());
    }
    args.insert(args.end(), plan.outputOptions.begin(), plan.outputOptions.end());
    std::vector<std::string> video;
    if (!frameRateFilter.empty()) {
        // The frame-rate filter comes first, before deinterlace, crop and pad.
        video.push_back("fps=" + frameRateFilter);
    }
    video.insert(video.end(), plan.videoFilters.begin(), plan.videoFilters.end());
    // No -vf is written when video is off or copied, or when the chain is empty; -af follows the
    // same rule for sound.
    if (!plan.videoDisabled && !plan.videoCopied && !video.empty()) {
        args.emplace_back("-vf");
        args.push_back(join(video, ","));
    }
    if (!plan.audioDisabled && !plan.audioCopied && !plan.audioFilters.empty()) {
        args.emplace_back("-af");
        args.push_back(join(plan.audioFilters, ","));
    }
    args.emplace_back("-y");
    args.push_back("file:" + output);
    return args;
}

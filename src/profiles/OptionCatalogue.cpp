/*
 * Describes every converter option a profile may name, one row each, in a table ended by a row
 * with a null key. A row gives the key, flag bits, help text, editor label, editor order, editor
 * kind and, for list kinds, a default choice array with its element count. The choice arrays above
 * are reached only through these rows. FindOptionInfo walks the table to the first matching key or
 * to the end row, and bParseOption copies kind, group, label, help, order and flags from that row
 * into a profile entry. Of the flag bits, 0x1 (takes a value), 0x2 (switch), 0x10 (video) and 0x20
 * (audio) are named in OptionInfo.h, and the group is derived from the last two.
 */
#include "profiles/OptionCatalogue.h"

namespace {

// Default choices in the order the option editor lists them.
constexpr const char* kVideoBitRateChoices[] = {"128", "192",  "256",  "384",  "512",  "640",
                                                "768", "1000", "1200", "1500", "2000", "2500"};
// Choices of the "r" row, whose count of 5 must match this array. Each entry is a positive
// decimal, so CheckOptionValue accepts it, and bFillJobFromProfile reads "29.97" into dFrameRate
// as 29.97.
constexpr const char* kFrameRateChoices[] = {"23.97", "24.0", "25.0", "29.97", "30.0"};
// Choices of the "s" row (count 19). Every entry has the WIDTHxHEIGHT form with a lowercase x,
// which bFillJobFromProfile splits into nWidth and nHeight, so "352x288" gives 352 and 288; a
// choice without that x would fall back to the source's size.
constexpr const char* kSizeChoices[] = {"128x96",  "160x120", "176x120", "176x144", "192x144",
                                        "208x176", "220x176", "240x180", "320x200", "320x240",
                                        "352x288", "480x272", "480x480", "480x576", "640x480",
                                        "624x352", "704x576", "720x480", "720x576"};
// Choices of the "aspect" row (count 3). CheckOptionValue accepts "Auto" for any option and
// bFillJobFromProfile skips it, so picking it leaves szAspect untouched.
constexpr const char* kAspectChoices[] = {"Auto", "4:3", "16:9"};
// Choices of the "vcodec" row, kind 2 (fixed list), count 18. CheckOptionValue gives vcodec no
// value kind, so any typed codec name passes; ProfileRequirements maps the name through
// encoderNameOf to learn which encoder ffmpeg must offer.
constexpr const char* kVideoCodecChoices[] = {
    "mpeg4",   "msmpeg4", "msmpeg4v1", "msmpeg4v2", "mpeg1video", "mpeg2video",
    "wmv1",    "wmv2",    "h263",      "h263p",     "rawvideo",   "rv10",
    "dvvideo", "huffyuv", "ljpeg",     "mjpeg",     "svq1",       "zlib"};
// Choices of the "ab" row (count 14), in kbit/s; bFillJobFromProfile reads the chosen text with
// ReadLeadingReal into dAudioBitRate, replacing the default of 64.
constexpr const char* kAudioBitRateChoices[] = {"32",  "48",  "56",  "64",  "80",  "96",  "112",
                                                "128", "160", "192", "224", "256", "320", "384"};
// Choices of the "ar" row (count 4). CheckOptionValue wants a whole number above 0 for "ar", which
// each entry is.
constexpr const char* kSampleRateChoices[] = {"22050", "32000", "44100", "48000"};
// Choices of the "ac" row, kind 2, count 3. Only the first character counts: bFillJobFromProfile
// reads "5 (5.1)" as 5 channels, and CheckOptionValue accepts it because a digit from 1 to 8 is
// followed by a space.
constexpr const char* kChannelChoices[] = {"1 (Mono)", "2 (Stereo)", "5 (5.1)"};
// The only choice of the "acodec" row, whose count is 1.
constexpr const char* kAudioCodecChoices[] = {"mp3"};
// Choices of the "tvstd" row (count 3). tvstd has no value kind in CheckOptionValue, so any text
// passes, and "Auto" is skipped when the job is filled.
constexpr const char* kTelevisionStandardChoices[] = {"Auto", "NTSC", "PAL"};
// "vn" and "an" share one list.
constexpr const char* kSwitchChoices[] = {"False", "True"};
// The neutral values meaning "the whole length" and "from the start"; not offered as choices.
constexpr const char* kFullLength[] = {"Full"};
// kFullLength and kFromStart sit on the "t" and "ss" rows with a choice count of 0.
// CheckOptionValue lets these texts through before its time check: "Full" in any case for t, and
// "00:00:00" only exactly for ss.
constexpr const char* kFromStart[] = {"00:00:00"};

} // namespace

// Rows keep the field order of OptionInfo: key, flags, help, label, order, kind, choices, choice
// count. Kind 0 is free text, 1 an editable list and 2 a fixed list; only kinds 1 and 2 get their
// profile choices parsed. Video is tested first, so "default" with 0x435 has both 0x10 and 0x20
// set and is grouped as video, "vol" with 0xA1 is audio and "L" with 0x0 is general. The array
// holds exactly OPTION_CATALOGUE_ROWS + 1 rows, so a new row does not compile until that constant
// is raised, and the null-key row must stay last.
const OptionInfo OptionCatalogue[OPTION_CATALOGUE_ROWS + 1] = {
    {"L", 0x0, "show license", nullptr, 0, 0, nullptr, 0},
    {"h", 0x0, "show help", nullptr, 0, 0, nullptr, 0},
    {"ter", 0x0, "show version", nullptr, 0, 0, nullptr, 0},
    {"formats", 0x0, "show available formats, codecs, protocols, ...", nullptr, 0, 0, nullptr, 0},
    {"f", 0x1, "force format", "fmt", 0, 0, nullptr, 0},
    {"i", 0x1, "input file name", "filename", 0, 0, nullptr, 0},
    {"y", 0x2, "overwrite output files", nullptr, 0, 0, nullptr, 0},
    {"map", 0x5, "set input stream mapping", "file:stream[:syncfile:syncstream]", 0, 0, nullptr, 0},
    {"map_meta_data", 0x5, "set meta data information of outfile from infile", "outfile:infile", 0,
     0, nullptr, 0},
    {"t", 0x1, "set the recording time", "Duration", 2, 0, kFullLength, 0},
    {"fs", 0x81, "set the limit file size", "limit_size", 0, 0, nullptr, 0},
    {"ss", 0x1, "set the start time offset", "Start Time", 1, 0, kFromStart, 0},
    {"itsoffset", 0x1, "set the input ts offset", "time_off", 0, 0, nullptr, 0},
    {"title", 0x9, "set the title", "Title", 3, 0, nullptr, 0},
    {"timestamp", 0x1, "set the timestamp", "Time stamp", 8, 0, nullptr, 0},
    {"author", 0x9, "set the author", "Author", 4, 0, nullptr, 0},
    {"copyright", 0x9, "set the copyright", "Copyright", 5, 0, nullptr, 0},
    {"comment", 0x9, "set the comment", "Comment", 6, 0, nullptr, 0},
    {"album", 0x9, "set the album", "Album", 7, 0, nullptr, 0},
    {"benchmark", 0x6, "add timings for benchmarking", nullptr, 0, 0, nullptr, 0},
    {"dump", 0x6, "dump each input packet", nullptr, 0, 0, nullptr, 0},
    {"hex", 0x6, "when dumping packets, also dump the payload", nullptr, 0, 0, nullptr, 0},
    {"re", 0x6, "read input at native frame rate", nullptr, 0, 0, nullptr, 0},
    {"loop_input", 0x6, "loop (current only works with images)", nullptr, 0, 0, nullptr, 0},
    {"loop_output", 0x85,
     "number of times to loop output in formats that support looping (0 loops forever)", nullptr, 0,
     0, nullptr, 0},
    {"v", 0x1, "control amount of logging", "verbose", 0, 0, nullptr, 0},
    {"target", 0x1,
     "specify target file type (\"vcd\", \"svcd\", \"dvd\", \"dv\", \"dv50\", \"pal-vcd\", "
     "\"ntsc-svcd\", ...)",
     "type", 0, 0, nullptr, 0},
    {"threads", 0x5, "thread count", "count", 0, 0, nullptr, 0},
    {"vsync", 0x85, "video sync method", nullptr, 0, 0, nullptr, 0},
    {"async", 0x85, "audio sync method", nullptr, 0, 0, nullptr, 0},
    {"vglobal", 0x85, "video global header storage type", nullptr, 0, 0, nullptr, 0},
    {"copyts", 0x6, "copy timestamps", nullptr, 0, 0, nullptr, 0},
    {"shortest", 0x6, "finish encoding within shortest input", nullptr, 0, 0, nullptr, 0},
    {"dts_delta_threshold", 0x85, "timestamp discontinuity delta threshold", nullptr, 0, 0, nullptr,
     0},
    {"b", 0x11, "set video bitrate (in kbit/s)", "Bit Rate", 54, 1, kVideoBitRateChoices, 12},
    {"vframes", 0x91, "set the number of video frames to record", "number", 0, 0, nullptr, 0},
    {"aframes", 0xA1, "set the number of audio frames to record", "number", 0, 0, nullptr, 0},
    {"dframes", 0x81, "set the number of data frames to record", "number", 0, 0, nullptr, 0},
    {"r", 0x11, "set frame rate (Hz value, fraction or abbreviation)", "Frame Rate", 55, 1,
     kFrameRateChoices, 5},
    {"s", 0x11, "set frame size (WxH or abbreviation)", "Video Size", 53, 1, kSizeChoices, 19},
    {"aspect", 0x11, "set aspect ratio (4:3, 16:9 or 1.3333, 1.7777)", "Aspect", 56, 1,
     kAspectChoices, 3},
    {"pix_fmt", 0x15, "set pixel format", "format", 0, 0, nullptr, 0},
    {"croptop", 0x11, "set top crop band size (in pixels)", "size", 0, 0, nullptr, 0},
    {"cropbottom", 0x11, "set bottom crop band size (in pixels)", "size", 0, 0, nullptr, 0},
    {"cropleft", 0x11, "set left crop band size (in pixels)", "size", 0, 0, nullptr, 0},
    {"cropright", 0x11, "set right crop band size (in pixels)", "size", 0, 0, nullptr, 0},
    {"padtop", 0x11, "set top pad band size (in pixels)", "size", 0, 0, nullptr, 0},
    {"padbottom", 0x11, "set bottom pad band size (in pixels)", "size", 0, 0, nullptr, 0},
    {"padleft", 0x11, "set left pad band size (in pixels)", "size", 0, 0, nullptr, 0},
    {"padright", 0x11, "set right pad band size (in pixels)", "size", 0, 0, nullptr, 0},
    {"padcolor", 0x11, "set color of pad bands (Hex 000000 thru FFFFFF)", "color", 0, 0, nullptr,
     0},
    {"intra", 0x16, "use only intra frames", nullptr, 0, 0, nullptr, 0},
    {"vn", 0x12, "disable video", "Disable Video", 99, 2, kSwitchChoices, 2},
    {"vdt", 0x95, "discard threshold", "n", 0, 0, nullptr, 0},
    {"qscale", 0x15, "use fixed video quantizer scale (VBR)", "q", 0, 0, nullptr, 0},
    {"qdiff", 0x15, "max difference between the quantizer scale (VBR)", "q", 0, 0, nullptr, 0},
    {"rc_eq", 0x15, "set rate control equation", "equation", 0, 0, nullptr, 0},
    {"rc_override", 0x15, "rate control override for specific intervals", "override", 0, 0, nullptr,
     0},
    {"vcodec", 0x11, "force video codec ('copy' to copy stream)", "Video Codec", 51, 2,
     kVideoCodecChoices, 18},
    {"me", 0x15, "set motion estimation method", "method", 0, 0, nullptr, 0},
    {"me_threshold", 0x15, "motion estimaton threshold", nullptr, 0, 0, nullptr, 0},
    {"ps", 0x5, "set packet size in bits", "size", 0, 0, nullptr, 0},
    {"strict", 0x15, "how strictly to follow the standards", "strictness", 0, 0, nullptr, 0},
    {"sameq", 0x12, "use same video quality as source (implies VBR)", nullptr, 0, 0, nullptr, 0},
    {"pass", 0x11, "select the pass number (1 or 2)", "n", 0, 0, nullptr, 0},
    {"passlogfile", 0x19, "select two pass log file name", "file", 0, 0, nullptr, 0},
    {"deinterlace", 0x16, "deinterlace pictures", nullptr, 0, 0, nullptr, 0},
    {"psnr", 0x16, "calculate PSNR of compressed frames", nullptr, 0, 0, nullptr, 0},
    {"vstats", 0x16, "dump video coding statistics to file", nullptr, 0, 0, nullptr, 0},
    {"vhook", 0x15, "insert video processing module", "module", 0, 0, nullptr, 0},
    {"intra_matrix", 0x15, "specify intra matrix coeffs", "matrix", 0, 0, nullptr, 0},
    {"inter_matrix", 0x15, "specify inter matrix coeffs", "matrix", 0, 0, nullptr, 0},
    {"top", 0x15, "top=1/bottom=0/auto=-1 field first", nullptr, 0, 0, nullptr, 0},
    {"dc", 0x95, "intra_dc_precision", "precision", 0, 0, nullptr, 0},
    {"vtag", 0x15, "force video tag/fourcc", "fourcc/tag", 0, 0, nullptr, 0},
    {"newvideo", 0x10, "add a new video stream to the current output stream", nullptr, 0, 0,
     nullptr, 0},
    {"qphist", 0x16, "show QP histogram", nullptr, 0, 0, nullptr, 0},
    {"ab", 0x21, "set audio bitrate (in kbit/s)", "Bit Rate", 102, 1, kAudioBitRateChoices, 14},
    {"aq", 0x121, "set audio quality (codec-specific)", "quality", 0, 0, nullptr, 0},
    {"ar", 0x21, "set audio sampling rate (in Hz)", "Sample Rate", 103, 1, kSampleRateChoices, 4},
    {"ac", 0x21, "set number of audio channels", "Channels", 104, 2, kChannelChoices, 3},
    {"an", 0x22, "disable audio", "Disable Audio", 105, 2, kSwitchChoices, 2},
    {"acodec", 0x21, "force audio codec ('copy' to copy stream)", "Audio Codec", 101, 2,
     kAudioCodecChoices, 1},
    {"atag", 0x25, "force audio tag/fourcc", "fourcc/tag", 0, 0, nullptr, 0},
    {"vol", 0xA1, "change audio volume (256=normal)", "volume", 0, 0, nullptr, 0},
    {"newaudio", 0x20, "add a new audio stream to the current output stream", nullptr, 0, 0,
     nullptr, 0},
    {"alang", 0x29, "set the ISO 639 language code (3 letters) of the current audio stream", "code",
     0, 0, nullptr, 0},
    {"scodec", 0x201, "force subtitle codec ('copy' to copy stream)", "codec", 0, 0, nullptr, 0},
    {"newsubtitle", 0x200, "add a new subtitle stream to the current output stream", nullptr, 0, 0,
     nullptr, 0},
    {"slang", 0x209, "set the ISO 639 language code (3 letters) of the current subtitle stream",
     "code", 0, 0, nullptr, 0},
    {"vd", 0x55, "set video grab device", "device", 0, 0, nullptr, 0},
    {"vc", 0x55, "set video grab channel (DV1394 only)", "channel", 0, 0, nullptr, 0},
    {"tvstd", 0x55, "set television standard (NTSC, PAL (SECAM))", "Standard", 52, 1,
     kTelevisionStandardChoices, 3},
    {"ad", 0x65, "set audio device", "device", 0, 0, nullptr, 0},
    {"grab", 0x45, "request grabbing using", "format", 0, 0, nullptr, 0},
    {"gd", 0x55, "set grab device", "device", 0, 0, nullptr, 0},
    {"muxdelay", 0x105, "set the maximum demux-decode delay", "seconds", 0, 0, nullptr, 0},
    {"muxpreload", 0x105, "set the initial demux-decode delay", "seconds", 0, 0, nullptr, 0},
    {"absf", 0x25, nullptr, "bitstream filter", 0, 0, nullptr, 0},
    {"vbsf", 0x15, nullptr, "bitstream filter", 0, 0, nullptr, 0},
    {"default", 0x435, "generic catch all option", nullptr, 0, 0, nullptr, 0},
    {nullptr, 0x0, nullptr, nullptr, 0, 0, nullptr, 0},
};

const OptionInfo* FindOptionInfo(std::string_view key) {
    const OptionInfo* row = OptionCatalogue;
    // A linear walk that stops at the null key, so the pointer never leaves the array; a key
    // listed twice would yield its first row.
    for (; row->szKey != nullptr; ++row) {
        // A string_view compared with a C string compares contents, case included. "B" or "VCODEC"
        // therefore miss and get the end row, whereas bFillJobFromProfile and NeedsOf compare keys
        // ignoring case.
        if (key == row->szKey) {
            return row;
        }
    }
    // Reached for an unknown or empty key. The end row has kind 0 and flags 0, so it makes a
    // general text option; its null label and help are replaced by bParseOption with the key and
    // with ConverterExtraOptionHelp.
    return row;
}

/*
 * Checks translateLegacyOptions, which reads an old-style ffmpeg argument list into a
 * ConversionPlan holding the input, the target, the overwrite switch, notices, or a one-line
 * error. It also checks ffmpegArguments, which renders a plan, an input path, an optional source
 * frame rate and an output path into the modern command. The translation table compares whole
 * commands built by commandFor, and the refusal table checks only the error text. The remaining
 * tests cover notices, the audio map chosen by the target's extension, file: prefixes on paths and
 * normalizeFrameRate. Every rendered command here starts with HEAD and ends with -y and the
 * file:-prefixed output.
 */
#include "LegacyOptionTranslator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// One row of the translation table: the legacy options and the exact modern words expected on each
// side of the input.
struct TranslationCase {
    const char* name;
    Args legacy;      // between "-i /in/clip.mp4" and "-y /out/clip.avi"
    Args beforeInput; // what ffmpeg gets before its -i
    Args afterInput;  // what ffmpeg gets between the input and -y
};

// The fixed start of every ffmpeg command: quiet log, progress on descriptor 3.
const Args HEAD = {"-hide_banner", "-nostats", "-loglevel",     "warning",
                   "-progress",    "pipe:3",   "-stats_period", "0.25"};

// Wraps the legacy options between a fixed input and a -y target, fails the calling test on any
// translation error, and renders the plan with its own paths and no frame rate. When planOut is
// given, it receives the plan for further checks.
Args commandFor(const Args& legacy, ConversionPlan* planOut = nullptr) {
    Args args = {"-i", "/in/clip.mp4"};
    args.insert(args.end(), legacy.begin(), legacy.end());
    args.insert(args.end(), {"-y", "/out/clip.avi"});
    const ConversionPlan plan = translateLegacyOptions(args);
    if (planOut != nullptr) {
        *planOut = plan;
    }
    EXPECT_EQ(plan.error, "");
    // The empty third argument is the source frame rate. The script test further down passes one,
    // to show that it heads the -vf chain.
    return ffmpegArguments(plan, plan.inputPath, "", plan.targetPath);
}

// Lets gtest print a failing row by its name instead of as raw bytes.
void PrintTo(const TranslationCase& c, std::ostream* os) {
    *os << c.name;
}

class TranslationTable : public testing::TestWithParam<TranslationCase> {};

// Builds the expected command in order: HEAD, the row's input options, the file:-prefixed input,
// the default maps, the row's output options, then -y and the file:-prefixed target.
TEST_P(TranslationTable, GivesTheModernArguments) {
    const TranslationCase& c = GetParam();
    Args expected = HEAD;
    expected.insert(expected.end(), c.beforeInput.begin(), c.beforeInput.end());
    expected.insert(expected.end(), {"-i", "file:/in/clip.mp4"});
    // Without a mapping of its own, a profile gets the first video (never a cover picture)
    // and every sound track of the source (an AVI holds several), leaving out what it
    // disables.
    const auto has = [&c](const char* option) {
        return std::find(c.legacy.begin(), c.legacy.end(), option) != c.legacy.end();
    };
    // An explicit -map in the legacy list replaces both default maps, while -vn or -an drops only
    // its own map. In EngineLine none of these appear, so 0:V:0? and 0:a? both come before -c:v.
    if (!has("-map")) {
        if (!has("-vn")) {
            expected.insert(expected.end(), {"-map", "0:V:0?"});
        }
        if (!has("-an")) {
            expected.insert(expected.end(), {"-map", "0:a?"});
        }
    }
    expected.insert(expected.end(), c.afterInput.begin(), c.afterInput.end());
    expected.insert(expected.end(), {"-y", "file:/out/clip.avi"});
    // The whole list is compared, so both the order of words and any extra word matter.
    EXPECT_EQ(commandFor(c.legacy), expected);
}

// The order in afterInput is the translator's, not the legacy order. In EngineLine, -s given third
// comes after -fps_mode, and -async 1 becomes an -af filter at the end. Worked values: -vol is
// measured against 256, so 512 gives volume=2, 128 gives 0.5, 384 gives 1.5 and 256 adds nothing.
// Crop bands of 8 top and 8 bottom give h=ih-16 and y=8. Pad bands of 10 top and 20 bottom give
// h=ih+30 and y=10. Rounded rates such as 29.97 become fractions.
const TranslationCase TRANSLATIONS[] = {
    {"EngineLine",
     {"-vcodec", "mpeg4", "-b", "800k", "-s", "320x240", "-ab", "64k", "-ac", "2", "-async", "1",
      "-vsync", "1"},
     {},
     {"-c:v", "mpeg4", "-b:v", "800k", "-b:a", "64k", "-ac", "2", "-fps_mode", "cfr", "-s",
      "320x240", "-af", "aresample=async=1"}},
    {"NoOptions", {}, {}, {}},
    {"Mp3IsLame", {"-acodec", "mp3"}, {}, {"-c:a", "libmp3lame"}},
    {"CodecNameInCapitals", {"-acodec", "MP3"}, {}, {"-c:a", "libmp3lame"}},
    {"OldCodecNames",
     {"-vcodec", "xvid", "-acodec", "libfaac", "-scodec", "copy"},
     {},
     {"-c:v", "libxvid", "-c:a", "aac", "-c:s", "copy"}},
    {"HevcEncoderKeepsItsNotesToItself",
     {"-vcodec", "libx265", "-crf", "28"},
     {},
     {"-c:v", "libx265", "-crf", "28", "-x265-params", "log-level=warning", "-vf",
      EVEN_SIDES_FILTER}},
    // Encoders that refuse odd sides get a picture rounded to even ones, unless a size is set
    // or the picture is copied.
    {"H264RoundsToEvenSides",
     {"-vcodec", "libx264"},
     {},
     {"-c:v", "libx264", "-vf", EVEN_SIDES_FILTER}},
    {"WmvRoundsToEvenSides", {"-vcodec", "wmv2"}, {}, {"-c:v", "wmv2", "-vf", EVEN_SIDES_FILTER}},
    {"ChosenSizeIsKept",
     {"-vcodec", "libx264", "-s", "320x240"},
     {},
     {"-c:v", "libx264", "-s", "320x240"}},
    {"CopiedPictureIsNotScaled", {"-vcodec", "copy"}, {}, {"-c:v", "copy"}},
    {"FirstMicrosoftVariantBecomesSecond", {"-vcodec", "msmpeg4v1"}, {}, {"-c:v", "msmpeg4v2"}},
    {"Metadata",
     {"-timestamp", "now", "-title", "My clip", "-author", "Ann", "-copyright", "(c) 2026",
      "-comment", "a \"quoted\" word", "-album", "Holidays"},
     {},
     {"-metadata", "creation_time=now", "-metadata", "title=My clip", "-metadata", "artist=Ann",
      "-metadata", "copyright=(c) 2026", "-metadata", "comment=a \"quoted\" word", "-metadata",
      "album=Holidays"}},
    {"CropBands",
     {"-croptop", "8", "-cropbottom", "8", "-cropleft", "4", "-cropright", "12"},
     {},
     {"-vf", "crop=w=iw-16:h=ih-16:x=4:y=8"}},
    {"PadBandsAroundTheScaledPicture",
     {"-s", "320x240", "-padtop", "10", "-padbottom", "20", "-padcolor", "FF0000"},
     {},
     {"-vf", "scale=320:240,pad=w=iw+0:h=ih+30:x=0:y=10:color=0xff0000"}},
    {"ZeroBandsChangeNothing", {"-croptop", "0", "-padleft", "0"}, {}, {}},
    {"DeinterlaceComesFirst",
     {"-cropleft", "2", "-deinterlace"},
     {},
     {"-vf", "yadif,crop=w=iw-2:h=ih-0:x=2:y=0"}},
    {"NormalVolumeChangesNothing", {"-vol", "256"}, {}, {}},
    {"DoubleVolume", {"-vol", "512"}, {}, {"-af", "volume=2"}},
    {"HalfVolume", {"-vol", "128"}, {}, {"-af", "volume=0.5"}},
    {"SyncThenVolume", {"-vol", "384", "-async", "1"}, {}, {"-af", "aresample=async=1,volume=1.5"}},
    {"NoAudioSync", {"-async", "0"}, {}, {}},
    {"VideoSyncPassthrough", {"-vsync", "0"}, {}, {"-fps_mode", "passthrough"}},
    {"VideoSyncVariable", {"-vsync", "2"}, {}, {"-fps_mode", "vfr"}},
    {"VideoSyncAuto", {"-vsync", "-1"}, {}, {"-fps_mode", "auto"}},
    {"SameQuality", {"-sameq"}, {}, {"-q:v", "2"}},
    {"IntraOnly", {"-intra"}, {}, {"-g", "1"}},
    {"Tags", {"-vtag", "XVID", "-atag", "0x0055"}, {}, {"-tag:v", "XVID", "-tag:a", "0x0055"}},
    {"BitRateWithDoubledUnit",
     {"-b", "800kk", "-ab", "1.5Mk"},
     {},
     {"-b:v", "800k", "-b:a", "1.5M"}},
    {"BitRateWithoutUnit", {"-b", "800000"}, {}, {"-b:v", "800000"}},
    {"RoundedNtscRate", {"-r", "29.97"}, {}, {"-r", "30000/1001"}},
    {"PlainRate", {"-r", "25.0"}, {}, {"-r", "25.0"}},
    {"NamedRate", {"-r", "ntsc"}, {}, {"-r", "ntsc"}},
    {"NamedSize", {"-s", "vga"}, {}, {"-s", "640x480"}},
    {"DescribedChoices",
     {"-s", "320x240 (QVGA)", "-ac", "2 (Stereo)", "-ar", "44100 Hz", "-r", "25 fps"},
     {},
     {"-ac", "2", "-ar", "44100", "-r", "25", "-s", "320x240"}},
    {"Aspect", {"-aspect", "16:9"}, {}, {"-aspect", "16:9"}},
    {"AutoMeansTheConverterChooses", {"-aspect", "Auto", "-tvstd", "AUTO"}, {}, {}},
    {"WholeLengthAndStartAreLeftOut", {"-t", "Full", "-ss", "00:00:00"}, {}, {}},
    {"DurationAndStart", {"-t", "10", "-ss", "00:00:05"}, {"-ss", "00:00:05"}, {"-t", "10"}},
    {"InputOptions",
     {"-re", "-loop_input", "-itsoffset", "-2", "-vdt", "32"},
     {"-re", "-stream_loop", "-1", "-itsoffset", "-2", "-discard:v", "32"},
     {}},
    {"NoVideoMeansNoVideoFilters",
     {"-vn", "-deinterlace", "-vol", "512"},
     {},
     {"-vn", "-af", "volume=2"}},
    {"NoAudioMeansNoAudioFilters", {"-an", "-vol", "512", "-async", "1"}, {}, {"-an"}},
    {"CopiedStreamsGetNoFilters",
     {"-vcodec", "copy", "-acodec", "copy", "-deinterlace", "-vol", "512", "-async", "1"},
     {},
     {"-c:v", "copy", "-c:a", "copy"}},
    {"EncoderSettingsFromTheList",
     {"-crf", "23", "-preset", "fast", "-movflags", "+faststart", "-profile:v", "main"},
     {},
     {"-crf", "23", "-preset", "fast", "-movflags", "+faststart", "-profile:v", "main"}},
    {"StreamMapping",
     {"-map", "0.1", "-map", "0:0:0:0", "-map_meta_data", "0:1"},
     {},
     {"-map", "0:1", "-map", "0:0", "-map_metadata", "1"}},
    {"InformationOptionsHaveNoEffect", {"-L", "-h", "-ter", "-formats", "-v", "9"}, {}, {}},
    {"HeaderAndPsnrFlags", {"-vglobal", "1", "-psnr"}, {}, {"-psnr", "-flags:v", "+global_header"}},
    {"MotionEstimation",
     {"-me", "x1", "-me", "umh"},
     {},
     {"-motion_est", "xone", "-me_method", "umh"}},
    {"Languages",
     {"-alang", "ENG", "-slang", "de"},
     {},
     {"-metadata:s:a:0", "language=eng", "-metadata:s:s:0", "language=de"}},
    {"FormatAndFrames",
     {"-f", "AVI", "-vframes", "10", "-aframes", "5", "-dframes", "1"},
     {},
     {"-f", "avi", "-frames:v", "10", "-frames:a", "5", "-frames:d", "1"}},
    {"PassedOnAsTheyAre",
     {"-qscale",      "3",
      "-aq",          "4",
      "-pix_fmt",     "yuv420p",
      "-threads",     "2",
      "-strict",      "-2",
      "-fs",          "1000000",
      "-pass",        "1",
      "-passlogfile", "/tmp/log",
      "-top",         "1",
      "-dc",          "8",
      "-absf",        "aac_adtstoasc",
      "-vbsf",        "h264_mp4toannexb",
      "-target",      "pal-dvd"},
     {},
     {"-q:v",         "3",
      "-q:a",         "4",
      "-pix_fmt",     "yuv420p",
      "-threads",     "2",
      "-strict",      "-2",
      "-fs",          "1000000",
      "-pass",        "1",
      "-passlogfile", "/tmp/log",
      "-top",         "1",
      "-dc",          "8",
      "-bsf:a",       "aac_adtstoasc",
      "-bsf:v",       "h264_mp4toannexb",
      "-target",      "pal-dvd"}},
    {"GlobalSwitches",
     {"-copyts", "-shortest", "-benchmark", "-vstats", "-qphist"},
     {},
     {"-copyts", "-shortest", "-benchmark", "-vstats", "-qphist"}},
};

// The test names come from each row's name field, so names must be unique and made only of
// letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Converter, TranslationTable, testing::ValuesIn(TRANSLATIONS),
                         [](const auto& info) { return std::string(info.param.name); });

// A refusal row carries the whole argument list, because some rows test the shape of the list (no
// input, two outputs) rather than one option.
struct RefusalCase {
    const char* name;
    Args args;           // the whole argument list
    const char* message; // a part of the refusal
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusalTable : public testing::TestWithParam<RefusalCase> {};

// A refusal must contain the expected words and stay on a single line, with no newline anywhere in
// the error.
TEST_P(RefusalTable, RefusesWithOneClearLine) {
    const RefusalCase& c = GetParam();
    const ConversionPlan plan = translateLegacyOptions(c.args);
    EXPECT_NE(plan.error.find(c.message), std::string::npos) << plan.error;
    EXPECT_EQ(plan.error.find('\n'), std::string::npos);
}

// Puts one option between a valid input and output, with no -y, so that each row tests that option
// by itself.
Args withOption(Args option) {
    Args args = {"-i", "/in/clip.mp4"};
    args.insert(args.end(), option.begin(), option.end());
    args.push_back("/out/clip.avi");
    return args;
}

// Besides options that are refused outright, the rows cover the shape of the list: no input, no
// output, two of either, and an empty input name. They also cover a flag followed by another flag
// or by nothing, and values of the wrong form, such as -r 0, -croptop -4, or a codec name with a
// semicolon.
const RefusalCase REFUSALS[] = {
    {"VideoHook", withOption({"-vhook", "/usr/lib/hook.so"}), "-vhook refused: video hook"},
    {"VideoDevice", withOption({"-vd", "/dev/video0"}), "-vd refused: capture devices"},
    {"VideoChannel", withOption({"-vc", "1"}), "-vc refused"},
    {"AudioDevice", withOption({"-ad", "/dev/dsp"}), "-ad refused"},
    {"GrabDevice", withOption({"-gd", "/dev/dv1394"}), "-gd refused"},
    {"Grab", withOption({"-grab", "x11"}), "-grab refused"},
    {"TelevisionStandard", withOption({"-tvstd", "PAL"}), "-tvstd refused: television"},
    {"NewVideo", withOption({"-newvideo"}), "-newvideo refused"},
    {"NewAudio", withOption({"-newaudio"}), "-newaudio refused"},
    {"NewSubtitle", withOption({"-newsubtitle"}), "-newsubtitle refused"},
    {"CatchAll", withOption({"-default", "x"}), "-default refused"},
    {"UnknownSetting", withOption({"-qmin", "2"}), "-qmin refused: it is not a setting"},
    {"SettingWithoutValue",
     {"-i", "/in/clip.mp4", "-crf", "-y", "/out/clip.avi"},
     "-crf needs a value"},
    {"ValueMissingAtTheEnd", {"-i", "/in/clip.mp4", "/out/clip.avi", "-b"}, "-b needs a value"},
    {"NoInput", {"/out/clip.avi"}, "no input file"},
    {"NoOutput", {"-i", "/in/clip.mp4", "-y"}, "no output file"},
    {"TwoOutputs", {"-i", "/in/clip.mp4", "/out/a.avi", "/out/b.avi"}, "more than one output"},
    {"TwoInputs", {"-i", "/in/a.mp4", "-i", "/in/b.mp4", "/out/a.avi"}, "only one input"},
    {"EmptyInput", {"-i", "", "/out/a.avi"}, "input file name is empty"},
    {"BadBitRate", withOption({"-b", "fastk"}), "is not a bit rate"},
    {"BitRateWithWords", withOption({"-b", "800 kbpsk"}), "is not a bit rate"},
    {"BadSize", withOption({"-s", "huge"}), "is not a picture size"},
    {"BadRate", withOption({"-r", "0"}), "is not a frame rate"},
    {"BadVolume", withOption({"-vol", "loud"}), "is not a volume"},
    {"NegativeBand", withOption({"-croptop", "-4"}), "is not a band size"},
    {"BadColour", withOption({"-padcolor", "red"}), "is not a colour"},
    {"BadChannels", withOption({"-ac", "x"}), "is not a channel count"},
    {"BadMapping", withOption({"-map", "a:b"}), "is not a stream mapping"},
    {"BadLanguage", withOption({"-alang", "english"}), "is not a language code"},
    {"BadVideoSync", withOption({"-vsync", "7"}), "is not a video sync method"},
    {"BadCodecName", withOption({"-vcodec", "mpeg4;rm"}), "is not a codec name"},
    {"BadMotionMethod", withOption({"-me", "guess"}), "is not a motion estimation method"},
};

// Named the same way as the translation table, so the same naming rules hold.
INSTANTIATE_TEST_SUITE_P(Converter, RefusalTable, testing::ValuesIn(REFUSALS),
                         [](const auto& info) { return std::string(info.param.name); });

// commandFor always appends -y, so overwrite is true there, while a list without -y leaves it
// false.
TEST(LegacyOptionTranslator, KeepsTheTargetAndTheOverwriteSwitch) {
    ConversionPlan plan;
    commandFor({}, &plan);
    EXPECT_EQ(plan.inputPath, "/in/clip.mp4");
    EXPECT_EQ(plan.targetPath, "/out/clip.avi");
    EXPECT_TRUE(plan.overwrite);
    EXPECT_FALSE(translateLegacyOptions({"-i", "a.mp4", "b.avi"}).overwrite);
}

// The three replacements give three notices, expected in the order their options appear: the
// msmpeg4v1 codec, the full motion method (its notice names epzs), and -me_threshold.
TEST(LegacyOptionTranslator, NamesWhatItReplaces) {
    ConversionPlan plan;
    commandFor({"-vcodec", "msmpeg4v1", "-me", "full", "-me_threshold", "5"}, &plan);
    ASSERT_EQ(plan.notices.size(), 3u);
    EXPECT_NE(plan.notices[0].find("msmpeg4v2"), std::string::npos);
    EXPECT_NE(plan.notices[1].find("epzs"), std::string::npos);
    EXPECT_NE(plan.notices[2].find("-me_threshold"), std::string::npos);
}

// With both streams copied, -async gives no notice, but cropping and -vol each give one, the
// picture's first. The same plan object is reused, so the second commandFor overwrites the first
// plan.
TEST(LegacyOptionTranslator, SaysWhichSettingsACopyIgnores) {
    ConversionPlan plan;
    commandFor({"-vcodec", "copy", "-acodec", "copy", "-async", "1"}, &plan);
    EXPECT_TRUE(plan.notices.empty());
    commandFor({"-vcodec", "copy", "-acodec", "copy", "-cropleft", "4", "-vol", "100"}, &plan);
    ASSERT_EQ(plan.notices.size(), 2u);
    EXPECT_NE(plan.notices[0].find("picture is copied"), std::string::npos);
    EXPECT_NE(plan.notices[1].find("-vol has no effect"), std::string::npos);
    // Nor does a source script's frame rate reach a copied picture.
    const Args args = ffmpegArguments(plan, "/in/a.wmv", "25", "/out/a.avi");
    EXPECT_EQ(std::find(args.begin(), args.end(), "-vf"), args.end());
}

// A script input names its real source at render time, here a path with a space. The rate passed
// in becomes an fps filter placed before yadif, which comes from -deinterlace.
TEST(LegacyOptionTranslator, ScriptFrameRateComesFirstInTheVideoChain) {
    const ConversionPlan plan =
        translateLegacyOptions({"-i", "/p/edit.avs", "-deinterlace", "/out/a.mp4"});
    const Args args = ffmpegArguments(plan, "/in/a b.wmv", "24000/1001", "/out/.a.partial-1.mp4");
    // The last nine words are the input, both default maps, -vf with its chain, -y and the output.
    const Args tail(args.end() - 9, args.end());
    EXPECT_EQ(tail, (Args{"file:/in/a b.wmv", "-map", "0:V:0?", "-map", "0:a?", "-vf",
                          "fps=24000/1001,yadif", "-y", "file:/out/.a.partial-1.mp4"}));
}

// Every sound track of the source goes to a target that holds several; a file of one
// track gets the first.
TEST(LegacyOptionTranslator, EverySoundTrackWhereTheTargetHoldsSeveral) {
    // The plan's own target /out/a.x plays no part, because only the output path passed to
    // ffmpegArguments decides the audio map. The extension is matched in any case (MP4), and only
    // on the file name, so /out.mkv/a gets the single-track map.
    const ConversionPlan plan = translateLegacyOptions({"-i", "/in/a.mkv", "/out/a.x"});
    const std::pair<const char*, const char*> cases[] = {
        {"/out/.a.tok.mkv", "0:a?"},   {"/out/.a.tok.MP4", "0:a?"},   {"/out/.a.tok.avi", "0:a?"},
        {"/out/.a.tok.webm", "0:a?"},  {"/out/.a.tok.m4a", "0:a?"},   {"/out/.a.tok.mp3", "0:a:0?"},
        {"/out/.a.tok.flv", "0:a:0?"}, {"/out/.a.tok.wav", "0:a:0?"}, {"/out.mkv/a", "0:a:0?"},
    };
    for (const auto& [output, map] : cases) {
        const Args args = ffmpegArguments(plan, "/in/a.mkv", "", output);
        const auto at = std::find(args.begin(), args.end(), std::string(map));
        EXPECT_NE(at, args.end()) << output;
        // Requires the map value to sit right after a -map, so a match elsewhere in the command
        // does not count.
        EXPECT_EQ(at != args.end() ? *(at - 1) : "", "-map") << output;
    }
}

// Both paths are passed with a file: prefix, so an input like http:clip.mp4 is not taken as a
// protocol and an output that starts with a dash is not taken as an option.
TEST(LegacyOptionTranslator, NamesThatLookLikeProtocolsOrOptionsStayFiles) {
    const ConversionPlan plan = translateLegacyOptions({"-i", "http:clip.mp4", "-y", "-x.avi"});
    EXPECT_EQ(plan.error, "");
    const Args args = ffmpegArguments(plan, plan.inputPath, "", plan.targetPath);
    EXPECT_EQ(args.back(), "file:-x.avi");
    EXPECT_NE(std::find(args.begin(), args.end(), "file:http:clip.mp4"), args.end());
}

struct RateCase {
    const char* given;
    const char* expected;
};

TEST(LegacyOptionTranslator, NormalizesFrameRates) {
    const RateCase cases[] = {
        {"23.97", "24000/1001"},
        {"23.976", "24000/1001"},
        {"29.97", "30000/1001"},
        {"59.94", "60000/1001"},
        {"25", "25"},
        {"24.0", "24.0"},
        {"30000/1001", "30000/1001"},
        {"PAL", "pal"},
        {"15 (slow)", "15"},
        {"0", ""},
        {"1/0", ""},
        {"fast", ""},
        {"", ""},
        {"-25", ""},
    };
    for (const RateCase& c : cases) {
        EXPECT_EQ(normalizeFrameRate(c.given), c.expected) << c.given;
    }
}

} // namespace

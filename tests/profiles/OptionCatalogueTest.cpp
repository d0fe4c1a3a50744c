// The option catalogue against the table it was written from: every row, in order, with the
// end row after it; the default choice lists; the lookup rules.

#include "profiles/OptionCatalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// One row of the table as plain data. Empty strings stand for null text fields, which textOf maps
// to "" for the comparison.
struct ExpectedRow {
    const char* key;
    std::uint32_t flags;
    std::int32_t group;
    const char* displayName; // "" where the table has none
    std::int32_t order;
    std::int32_t kind;
    const char* help; // "" where the table has none
};

// Group: 1 video, 2 audio, 3 general.
const ExpectedRow kExpectedRows[] = {
    {"L", 0x0, 3, "", 0, 0, "show license"},
    {"h", 0x0, 3, "", 0, 0, "show help"},
    {"ter", 0x0, 3, "", 0, 0, "show version"},
    {"formats", 0x0, 3, "", 0, 0, "show available formats, codecs, protocols, ..."},
    {"f", 0x1, 3, "fmt", 0, 0, "force format"},
    {"i", 0x1, 3, "filename", 0, 0, "input file name"},
    {"y", 0x2, 3, "", 0, 0, "overwrite output files"},
    {"map", 0x5, 3, "file:stream[:syncfile:syncstream]", 0, 0, "set input stream mapping"},
    {"map_meta_data", 0x5, 3, "outfile:infile", 0, 0,
     "set meta data information of outfile from infile"},
    {"t", 0x1, 3, "Duration", 2, 0, "set the recording time"},
    {"fs", 0x81, 3, "limit_size", 0, 0, "set the limit file size"},
    {"ss", 0x1, 3, "Start Time", 1, 0, "set the start time offset"},
    {"itsoffset", 0x1, 3, "time_off", 0, 0, "set the input ts offset"},
    {"title", 0x9, 3, "Title", 3, 0, "set the title"},
    {"timestamp", 0x1, 3, "Time stamp", 8, 0, "set the timestamp"},
    {"author", 0x9, 3, "Author", 4, 0, "set the author"},
    {"copyright", 0x9, 3, "Copyright", 5, 0, "set the copyright"},
    {"comment", 0x9, 3, "Comment", 6, 0, "set the comment"},
    {"album", 0x9, 3, "Album", 7, 0, "set the album"},
    {"benchmark", 0x6, 3, "", 0, 0, "add timings for benchmarking"},
    {"dump", 0x6, 3, "", 0, 0, "dump each input packet"},
    {"hex", 0x6, 3, "", 0, 0, "when dumping packets, also dump the payload"},
    {"re", 0x6, 3, "", 0, 0, "read input at native frame rate"},
    {"loop_input", 0x6, 3, "", 0, 0, "loop (current only works with images)"},
    {"loop_output", 0x85, 3, "", 0, 0,
     "number of times to loop output in formats that support looping (0 loops forever)"},
    {"v", 0x1, 3, "verbose", 0, 0, "control amount of logging"},
    {"target", 0x1, 3, "type", 0, 0,
     "specify target file type (\"vcd\", \"svcd\", \"dvd\", \"dv\", \"dv50\", \"pal-vcd\", "
     "\"ntsc-svcd\", ...)"},
    {"threads", 0x5, 3, "count", 0, 0, "thread count"},
    {"vsync", 0x85, 3, "", 0, 0, "video sync method"},
    {"async", 0x85, 3, "", 0, 0, "audio sync method"},
    {"vglobal", 0x85, 3, "", 0, 0, "video global header storage type"},
    {"copyts", 0x6, 3, "", 0, 0, "copy timestamps"},
    {"shortest", 0x6, 3, "", 0, 0, "finish encoding within shortest input"},
    {"dts_delta_threshold", 0x85, 3, "", 0, 0, "timestamp discontinuity delta threshold"},
    {"b", 0x11, 1, "Bit Rate", 54, 1, "set video bitrate (in kbit/s)"},
    {"vframes", 0x91, 1, "number", 0, 0, "set the number of video frames to record"},
    {"aframes", 0xA1, 2, "number", 0, 0, "set the number of audio frames to record"},
    {"dframes", 0x81, 3, "number", 0, 0, "set the number of data frames to record"},
    {"r", 0x11, 1, "Frame Rate", 55, 1, "set frame rate (Hz value, fraction or abbreviation)"},
    {"s", 0x11, 1, "Video Size", 53, 1, "set frame size (WxH or abbreviation)"},
    {"aspect", 0x11, 1, "Aspect", 56, 1, "set aspect ratio (4:3, 16:9 or 1.3333, 1.7777)"},
    {"pix_fmt", 0x15, 1, "format", 0, 0, "set pixel format"},
    {"croptop", 0x11, 1, "size", 0, 0, "set top crop band size (in pixels)"},
    {"cropbottom", 0x11, 1, "size", 0, 0, "set bottom crop band size (in pixels)"},
    {"cropleft", 0x11, 1, "size", 0, 0, "set left crop band size (in pixels)"},
    {"cropright", 0x11, 1, "size", 0, 0, "set right crop band size (in pixels)"},
    {"padtop", 0x11, 1, "size", 0, 0, "set top pad band size (in pixels)"},
    {"padbottom", 0x11, 1, "size", 0, 0, "set bottom pad band size (in pixels)"},
    {"padleft", 0x11, 1, "size", 0, 0, "set left pad band size (in pixels)"},
    {"padright", 0x11, 1, "size", 0, 0, "set right pad band size (in pixels)"},
    {"padcolor", 0x11, 1, "color", 0, 0, "set color of pad bands (Hex 000000 thru FFFFFF)"},
    {"intra", 0x16, 1, "", 0, 0, "use only intra frames"},
    {"vn", 0x12, 1, "Disable Video", 99, 2, "disable video"},
    {"vdt", 0x95, 1, "n", 0, 0, "discard threshold"},
    {"qscale", 0x15, 1, "q", 0, 0, "use fixed video quantizer scale (VBR)"},
    {"qdiff", 0x15, 1, "q", 0, 0, "max difference between the quantizer scale (VBR)"},
    {"rc_eq", 0x15, 1, "equation", 0, 0, "set rate control equation"},
    {"rc_override", 0x15, 1, "override", 0, 0, "rate control override for specific intervals"},
    {"vcodec", 0x11, 1, "Video Codec", 51, 2, "force video codec ('copy' to copy stream)"},
    {"me", 0x15, 1, "method", 0, 0, "set motion estimation method"},
    {"me_threshold", 0x15, 1, "", 0, 0, "motion estimaton threshold"},
    {"ps", 0x5, 3, "size", 0, 0, "set packet size in bits"},
    {"strict", 0x15, 1, "strictness", 0, 0, "how strictly to follow the standards"},
    {"sameq", 0x12, 1, "", 0, 0, "use same video quality as source (implies VBR)"},
    {"pass", 0x11, 1, "n", 0, 0, "select the pass number (1 or 2)"},
    {"passlogfile", 0x19, 1, "file", 0, 0, "select two pass log file name"},
    {"deinterlace", 0x16, 1, "", 0, 0, "deinterlace pictures"},
    {"psnr", 0x16, 1, "", 0, 0, "calculate PSNR of compressed frames"},
    {"vstats", 0x16, 1, "", 0, 0, "dump video coding statistics to file"},
    {"vhook", 0x15, 1, "module", 0, 0, "insert video processing module"},
    {"intra_matrix", 0x15, 1, "matrix", 0, 0, "specify intra matrix coeffs"},
    {"inter_matrix", 0x15, 1, "matrix", 0, 0, "specify inter matrix coeffs"},
    {"top", 0x15, 1, "", 0, 0, "top=1/bottom=0/auto=-1 field first"},
    {"dc", 0x95, 1, "precision", 0, 0, "intra_dc_precision"},
    {"vtag", 0x15, 1, "fourcc/tag", 0, 0, "force video tag/fourcc"},
    {"newvideo", 0x10, 1, "", 0, 0, "add a new video stream to the current output stream"},
    {"qphist", 0x16, 1, "", 0, 0, "show QP histogram"},
    {"ab", 0x21, 2, "Bit Rate", 102, 1, "set audio bitrate (in kbit/s)"},
    {"aq", 0x121, 2, "quality", 0, 0, "set audio quality (codec-specific)"},
    {"ar", 0x21, 2, "Sample Rate", 103, 1, "set audio sampling rate (in Hz)"},
    {"ac", 0x21, 2, "Channels", 104, 2, "set number of audio channels"},
    {"an", 0x22, 2, "Disable Audio", 105, 2, "disable audio"},
    {"acodec", 0x21, 2, "Audio Codec", 101, 2, "force audio codec ('copy' to copy stream)"},
    {"atag", 0x25, 2, "fourcc/tag", 0, 0, "force audio tag/fourcc"},
    {"vol", 0xA1, 2, "volume", 0, 0, "change audio volume (256=normal)"},
    {"newaudio", 0x20, 2, "", 0, 0, "add a new audio stream to the current output stream"},
    {"alang", 0x29, 2, "code", 0, 0,
     "set the ISO 639 language code (3 letters) of the current audio stream"},
    {"scodec", 0x201, 3, "codec", 0, 0, "force subtitle codec ('copy' to copy stream)"},
    {"newsubtitle", 0x200, 3, "", 0, 0, "add a new subtitle stream to the current output stream"},
    {"slang", 0x209, 3, "code", 0, 0,
     "set the ISO 639 language code (3 letters) of the current subtitle stream"},
    {"vd", 0x55, 1, "device", 0, 0, "set video grab device"},
    {"vc", 0x55, 1, "channel", 0, 0, "set video grab channel (DV1394 only)"},
    {"tvstd", 0x55, 1, "Standard", 52, 1, "set television standard (NTSC, PAL (SECAM))"},
    {"ad", 0x65, 2, "device", 0, 0, "set audio device"},
    {"grab", 0x45, 3, "format", 0, 0, "request grabbing using"},
    {"gd", 0x55, 1, "device", 0, 0, "set grab device"},
    {"muxdelay", 0x105, 3, "seconds", 0, 0, "set the maximum demux-decode delay"},
    {"muxpreload", 0x105, 3, "seconds", 0, 0, "set the initial demux-decode delay"},
    {"absf", 0x25, 2, "bitstream filter", 0, 0, ""},
    {"vbsf", 0x15, 1, "bitstream filter", 0, 0, ""},
    {"default", 0x435, 1, "", 0, 0, "generic catch all option"},
};
// The default choice list of one row, in the order the catalogue must hold it.
struct ExpectedChoices {
    const char* key;
    std::vector<std::string> choices;
};

// There are twelve lists. This count must equal the number of rows whose kind is not text.
const ExpectedChoices kExpectedChoices[] = {
    {"b",
     {"128", "192", "256", "384", "512", "640", "768", "1000", "1200", "1500", "2000", "2500"}},
    {"r", {"23.97", "24.0", "25.0", "29.97", "30.0"}},
    {"s",
     {"128x96", "160x120", "176x120", "176x144", "192x144", "208x176", "220x176", "240x180",
      "320x200", "320x240", "352x288", "480x272", "480x480", "480x576", "640x480", "624x352",
      "704x576", "720x480", "720x576"}},
    {"aspect", {"Auto", "4:3", "16:9"}},
    {"vn", {"False", "True"}},
    {"vcodec",
     {"mpeg4", "msmpeg4", "msmpeg4v1", "msmpeg4v2", "mpeg1video", "mpeg2video", "wmv1", "wmv2",
      "h263", "h263p", "rawvideo", "rv10", "dvvideo", "huffyuv", "ljpeg", "mjpeg", "svq1", "zlib"}},
    {"ab",
     {"32", "48", "56", "64", "80", "96", "112", "128", "160", "192", "224", "256", "320", "384"}},
    {"ar", {"22050", "32000", "44100", "48000"}},
    {"ac", {"1 (Mono)", "2 (Stereo)", "5 (5.1)"}},
    {"an", {"False", "True"}},
    {"acodec", {"mp3"}},
    {"tvstd", {"Auto", "NTSC", "PAL"}},
};

// Maps a null field to "", so null text compares equal to the table's empty entries. The end row
// is checked against nullptr directly.
std::string textOf(const char* text) {
    return text != nullptr ? text : "";
}

// Copies only the first nChoiceCount entries. The t and ss rows carry a list that holds a neutral
// value but has a count of 0, so the count, not the list, bounds what is a choice.
std::vector<std::string> choicesOf(const OptionInfo& row) {
    std::vector<std::string> choices;
    for (std::int32_t i = 0; i < row.nChoiceCount; ++i) {
        choices.emplace_back(row.pszChoices[i]);
    }
    return choices;
}

TEST(OptionCatalogue, EveryRowMatchesTheTableInOrder) {
    constexpr std::size_t rows = sizeof kExpectedRows / sizeof kExpectedRows[0];
    // Compilation fails if the expected table and the catalogue's row count differ.
    static_assert(rows == OPTION_CATALOGUE_ROWS);
    for (std::size_t i = 0; i < rows; ++i) {
        const ExpectedRow& want = kExpectedRows[i];
        const OptionInfo& row = OptionCatalogue[i];
        // The trace names the row from 1, together with its key.
        SCOPED_TRACE("row " + std::to_string(i + 1) + " \"" + want.key + "\"");
        EXPECT_EQ(textOf(row.szKey), want.key);
        EXPECT_EQ(row.nFlags, want.flags);
        // The group is not stored in the row. It is worked out from the flags and checked against
        // the group column of the expected table.
        EXPECT_EQ(OptionGroupFromFlags(row.nFlags), want.group);
        EXPECT_EQ(textOf(row.szDisplayName), want.displayName);
        EXPECT_EQ(row.nOrder, want.order);
        EXPECT_EQ(row.nKind, want.kind);
        EXPECT_EQ(textOf(row.szHelp), want.help);
        // A row answers to its own key (keys are unique).
        EXPECT_EQ(FindOptionInfo(want.key), &row);
        // Rows t and ss are left out here and checked in the neutral-values test.
        if (want.kind == OPTION_KIND_TEXT && want.key != std::string("t") &&
            want.key != std::string("ss")) {
            EXPECT_EQ(row.nChoiceCount, 0);
        }
    }
    // A sentinel row follows the last real one, with every field null or zero.
    const OptionInfo& end = OptionCatalogue[rows];
    EXPECT_EQ(end.szKey, nullptr);
    EXPECT_EQ(end.nFlags, 0u);
    EXPECT_EQ(end.szHelp, nullptr);
    EXPECT_EQ(end.szDisplayName, nullptr);
    EXPECT_EQ(end.nOrder, 0);
    EXPECT_EQ(end.nKind, 0);
    EXPECT_EQ(end.nChoiceCount, 0);
}

TEST(OptionCatalogue, DefaultChoicesStandInTheirOrder) {
    std::size_t rowsWithChoices = 0;
    // Counts every row whose kind is not text, so a choice kind on any row outside the list would
    // make the count differ.
    for (std::size_t i = 0; i < OPTION_CATALOGUE_ROWS; ++i) {
        rowsWithChoices += OptionCatalogue[i].nKind != OPTION_KIND_TEXT ? 1 : 0;
    }
    EXPECT_EQ(rowsWithChoices, sizeof kExpectedChoices / sizeof kExpectedChoices[0]);
    for (const ExpectedChoices& want : kExpectedChoices) {
        SCOPED_TRACE(want.key);
        const OptionInfo* row = FindOptionInfo(want.key);
        // A missed lookup gives the end row, not null, so a null key reveals the miss. ASSERT
        // stops the case before choicesOf runs.
        ASSERT_NE(row->szKey, nullptr);
        EXPECT_NE(row->nKind, OPTION_KIND_TEXT);
        // The lists are compared in order, so a reordered list fails.
        EXPECT_EQ(choicesOf(*row), want.choices);
    }
    // "vn" and "an" share one list.
    EXPECT_EQ(FindOptionInfo("vn")->pszChoices, FindOptionInfo("an")->pszChoices);
}

// t and ss point at a list whose first entry is a neutral value, yet their count is 0 and their
// kind is text. The neutral value is therefore never offered as a choice.
TEST(OptionCatalogue, NeutralValuesAreNotChoices) {
    struct Case {
        const char* key;
        const char* neutral;
    };
    for (const Case& c : {Case{"t", "Full"}, Case{"ss", "00:00:00"}}) {
        const OptionInfo* row = FindOptionInfo(c.key);
        // The non-null check comes first because the next line reads pszChoices[0].
        ASSERT_NE(row->pszChoices, nullptr) << c.key;
        EXPECT_STREQ(row->pszChoices[0], c.neutral);
        EXPECT_EQ(row->nChoiceCount, 0);
        EXPECT_EQ(row->nKind, OPTION_KIND_TEXT);
    }
}

// Every miss must return the address of the end row. Changed case, a trailing blank, a leading
// dash, the empty string and the key qmin, which is not in the table, all fail to match.
TEST(OptionCatalogue, LookupIsExactAndNeverNull) {
    const OptionInfo* end = &OptionCatalogue[OPTION_CATALOGUE_ROWS];
    for (const char* key : {"VCODEC", "Vcodec", "qmin", "", "vcodec ", "-vcodec"}) {
        EXPECT_EQ(FindOptionInfo(key), end) << '"' << key << '"';
    }
    const OptionInfo* vcodec = FindOptionInfo("vcodec");
    EXPECT_STREQ(vcodec->szDisplayName, "Video Codec");
    EXPECT_EQ(vcodec->nOrder, 51);
    EXPECT_EQ(vcodec->nKind, OPTION_KIND_FIXED_LIST);
    // 18 is the length of the vcodec list in the expected choices.
    EXPECT_EQ(vcodec->nChoiceCount, 18);
}

// In the table, rows with bit 0x10 fall in the video group and rows with 0x20 in the audio group.
// default has flags 0x435, which holds both bits, and it must be video because the video bit is
// tested first. ad (0x65) and grab (0x45) lack 0x10, so they fall to audio and general.
TEST(OptionCatalogue, GroupsFollowTheVideoBitFirst) {
    struct Case {
        const char* key;
        std::int32_t group;
    };
    const Case cases[] = {{"default", OPTION_GROUP_VIDEO}, {"tvstd", OPTION_GROUP_VIDEO},
                          {"ad", OPTION_GROUP_AUDIO},      {"grab", OPTION_GROUP_GENERAL},
                          {"ab", OPTION_GROUP_AUDIO},      {"title", OPTION_GROUP_GENERAL}};
    for (const Case& c : cases) {
        EXPECT_EQ(OptionGroupFromFlags(FindOptionInfo(c.key)->nFlags), c.group) << c.key;
    }
    // The flags of default are pinned, so this case really does carry both group bits.
    EXPECT_EQ(FindOptionInfo("default")->nFlags, 0x435u);
}

} // namespace

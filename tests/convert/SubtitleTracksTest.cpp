/*
 * Checks how a source's subtitle tracks are carried into a target. subtitleArguments turns the
 * target's extension and the source tracks into -map and subtitle codec arguments. holdsSubtitles
 * decides from the target name alone whether the source's tracks need reading. formatSubtitleTrack
 * and parseSubtitleTracks write and read one track per line. Each track is built from a codec name
 * and whether it is text, and the tables give every expected argument list in full.
 */
#include "SubtitleTracks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// Each track is a codec name and a text flag. The unknown one is not text, so the line format
// writes it as a picture.
const SubtitleTrack kSubrip{"subrip", true};
const SubtitleTrack kAss{"ass", true};
const SubtitleTrack kMovText{"mov_text", true};
const SubtitleTrack kDvd{"dvd_subtitle", false};
const SubtitleTrack kUnknown{"unknown", false};

TEST(SubtitleTracks, EachContainerKeepsConvertsOrLeavesOut) {
    struct Case {
        const char* target;
        std::vector<SubtitleTrack> tracks;
        Args expected;
    };
    // Numbers after -map count every source subtitle track, while -c:s numbers count only the
    // tracks kept. In the MP4 row the picture at source 0 is dropped, so source 1 gets -c:s:0 and
    // source 2 gets -c:s:1. In the last row .mkv appears only in a folder name, so the file itself
    // has no extension and gets nothing.
    const Case cases[] = {
        // Matroska keeps text and pictures it knows, and turns other text into SubRip.
        {"/o/a.mkv",
         {kAss, kDvd, kMovText},
         {"-map", "0:s:0", "-c:s:0", "copy", "-map", "0:s:1", "-c:s:1", "copy", "-map", "0:s:2",
          "-c:s:2", "subrip"}},
        // MP4 and its kin hold timed text only: pictures are left out, and the output's
        // numbering closes the gap.
        {"/o/a.MP4",
         {kDvd, kSubrip, kMovText},
         {"-map", "0:s:1", "-c:s:0", "mov_text", "-map", "0:s:2", "-c:s:1", "copy"}},
        {"/o/a.mov", {kAss}, {"-map", "0:s:0", "-c:s:0", "mov_text"}},
        {"/o/a.webm", {kSubrip, kDvd}, {"-map", "0:s:0", "-c:s:0", "webvtt"}},
        // A track of unknown kind is never converted, but keeps its number.
        {"/o/a.mkv", {kUnknown, kSubrip}, {"-map", "0:s:1", "-c:s:0", "copy"}},
        // Containers without subtitles, or no tracks at all.
        {"/o/a.avi", {kSubrip, kDvd}, {}},
        {"/o/a.flv", {kSubrip}, {}},
        {"/o/a.mkv", {}, {}},
        {"/o.mkv/a", {kSubrip}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // The trace adds the row's target to any failure, so the failing row can be told apart.
        EXPECT_EQ(subtitleArguments(c.target, c.tracks), c.expected);
    }
}

// The expected answers show that case is ignored (WebM). A name with no dot or an empty extension
// holds nothing, an extension in a folder name does not count, and a.mka is refused even though it
// begins like mkv.
TEST(SubtitleTracks, OnlyTargetsThatHoldSubtitlesHaveTheSourceRead) {
    const std::pair<const char*, bool> cases[] = {
        {"a.mkv", true}, {"a.WebM", true}, {"a.mp4", true},    {"a.m4v", true},
        {"a.3gp", true}, {"a.avi", false}, {"a.mp3", false},   {"a.rm", false},
        {"mkv", false},  {"a.", false},    {"d.mkv/a", false}, {"a.mka", false},
    };
    for (const auto& [target, holds] : cases) {
        SCOPED_TRACE(target);
        EXPECT_EQ(holdsSubtitles(target), holds);
    }
}

// A text track is written as its codec then text, and anything else as its codec then picture.
// Parsing the joined lines gives back the same codecs and kinds in the same order.
TEST(SubtitleTracks, LinesReadBackAsWritten) {
    const std::vector<SubtitleTrack> tracks = {kAss, kDvd, kUnknown};
    std::string lines;
    for (const SubtitleTrack& track : tracks) {
        lines += formatSubtitleTrack(track) + "\n";
    }
    EXPECT_EQ(lines, "ass text\ndvd_subtitle picture\nunknown picture\n");
    const std::vector<SubtitleTrack> read = parseSubtitleTracks(lines);
    ASSERT_EQ(read.size(), 3U);
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].codec, tracks[i].codec);
        EXPECT_EQ(read[i].text, tracks[i].text);
    }
}

// Only a line of exactly two words whose second word is a kind counts as a track, so a bare codec,
// an unknown second word and a third word are all passed over. A last line without a newline still
// counts.
TEST(SubtitleTracks, LinesThatAreNoTrackArePassedOver) {
    const struct {
        const char* lines;
        std::size_t tracks;
    } cases[] = {
        {"", 0},
        {"subrip\n", 0},
        {"subrip words\n", 0},
        {"subrip text extra\n", 0},
        {"convert: cannot read\nsubrip text\n", 1},
        {"subrip text", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        EXPECT_EQ(parseSubtitleTracks(c.lines).size(), c.tracks);
    }
}

} // namespace

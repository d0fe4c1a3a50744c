/*
 * Tests how profile requirements are worked out and checked against what an ffmpeg program offers.
 * An encoder or muxer listing from ffmpeg is parsed into a set of names, which AskFfmpeg gathers
 * into an FfmpegOffer. A loaded CProfile becomes a ProfileNeeds through NeedsOf, using
 * ConverterEncoderName to turn the profile's codec choices into encoder names and
 * MuxerForExtension or an explicit format for the container. Compare sets a ProfileNeeds against
 * an offer and gives a ProfileCheck of what is missing and which packages supply it.
 * PackagesToInstall merges several checks into one list. Most cases are parameter tables whose
 * name field becomes the test's suffix.
 */
#include "profiles/ProfileRequirements.h"
#include "ConverterEncoderName.h"
#include "FfmpegStandIn.h"
#include "NamedCase.h"
#include "profiles/CProfilePanel.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using table_rows::operator<<;

using Names = std::set<std::string>;

// One listing case: the raw text a program prints, and the set of names the parser must take from
// it.
struct ListCase {
    const char* name;
    const char* answer;
    Names want;
};

// The legend above the dashed line only describes the flag columns, so its lines must not become
// names; below it the second word of each line is the name, and the subtitle line shows that every
// stream kind counts, not only video and audio.
constexpr const char* ENCODER_ANSWER = "Encoders:\n"
                                       " V..... = Video\n"
                                       " A..... = Audio\n"
                                       " ------\n"
                                       " V....D libx264              libx264 H.264 (codec h264)\n"
                                       " VFS... mpeg4                MPEG-4 part 2\n"
                                       " A....D aac                  AAC (Advanced Audio Coding)\n"
                                       " S..... srt                  SubRip subtitle\n";

class EncoderList : public testing::TestWithParam<ListCase> {};

TEST_P(EncoderList, NamesEveryListedEncoder) {
    EXPECT_EQ(ProfileRequirements::ParseEncoderList(GetParam().answer), GetParam().want);
}

// The cases expect a carriage return before each newline to be dropped from the name, nothing to
// be taken when there is no dashed line, and a blank line or a line of plain words after the
// dashes to be passed over.
INSTANTIATE_TEST_SUITE_P(
    Table, EncoderList,
    testing::Values(ListCase{"Listing", ENCODER_ANSWER, {"libx264", "mpeg4", "aac", "srt"}},
                    ListCase{
                        "WindowsLineEnds",
                        "Encoders:\r\n V..... = Video\r\n ------\r\n A....D libopus   Opus\r\n",
                        {"libopus"}},
                    ListCase{"LegendOnly", "Encoders:\n V..... = Video\n A..... = Audio\n", {}},
                    ListCase{"NoDashedLine", " V....D libx264   H.264\n", {}},
                    ListCase{"OddLinesSkipped",
                             " ------\n\n just words here\n V....D rv20   RealVideo 2.0\n",
                             {"rv20"}},
                    ListCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

class MuxerList : public testing::TestWithParam<ListCase> {};

TEST_P(MuxerList, NamesEveryMuxer) {
    // Only formats that can be written count: the cases expect a demuxing-only line to be left out
    // and a comma-joined line to give each of its names.
    EXPECT_EQ(ProfileRequirements::ParseMuxerList(GetParam().answer), GetParam().want);
}

// Both two and three dashes mark where the listing starts, and a line of flags "DE matroska,webm"
// yields matroska and webm as two names, while " D  aac" yields none.
INSTANTIATE_TEST_SUITE_P(
    Table, MuxerList,
    testing::Values(
        ListCase{"Muxers",
                 "File formats:\n D. = Demuxing supported\n .E = Muxing supported\n"
                 " --\n  E 3gp             3GP (3GPP file format)\n"
                 "  E mp4             MP4 (MPEG-4 Part 14)\n",
                 {"3gp", "mp4"}},
        ListCase{"FormatsListing",
                 " --\n D  aac   raw ADTS AAC\n DE matroska,webm   Matroska / WebM\n"
                 "  E rm   RealMedia\n",
                 {"matroska", "webm", "rm"}},
        ListCase{"NewerDashes", "Formats:\n D. = Demuxing\n ---\n  E ipod   iPod\n", {"ipod"}},
        ListCase{"LegendOnly", " D. = Demuxing supported\n .E = Muxing supported\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct MuxerCase {
    const char* extension;
    const char* muxer;
};

class ExtensionMuxer : public testing::TestWithParam<MuxerCase> {};

TEST_P(ExtensionMuxer, IsWhatFfmpegWrites) {
    // The name is what ffmpeg must have as a muxer to write a file with that extension; the table
    // expects upper case to be matched as lower case, and an empty or unknown extension to give an
    // empty string.
    EXPECT_EQ(ProfileRequirements::MuxerForExtension(GetParam().extension), GetParam().muxer);
}

INSTANTIATE_TEST_SUITE_P(Table, ExtensionMuxer,
                         testing::Values(MuxerCase{"mp4", "mp4"}, MuxerCase{"mkv", "matroska"},
                                         MuxerCase{"webm", "webm"}, MuxerCase{"wmv", "asf"},
                                         MuxerCase{"m4a", "ipod"}, MuxerCase{"mpg", "mpeg"},
                                         MuxerCase{"avi", "avi"}, MuxerCase{"3gp", "3gp"},
                                         MuxerCase{"MP4", "mp4"}, MuxerCase{"", ""},
                                         MuxerCase{"nosuchextension", ""}));

struct CodecCase {
    const char* codec;
    const char* encoder;
};

class ConverterEncoder : public testing::TestWithParam<CodecCase> {};

TEST_P(ConverterEncoder, FollowsTheConvertersTranslation) {
    // An empty result means the codec choice needs no encoder: "copy" keeps the stream as it is,
    // and a name with characters such as "!" is not turned into one.
    EXPECT_EQ(ConverterEncoderName(GetParam().codec), GetParam().encoder);
}

// Upper case is expected to be folded ("XVID" to libxvid), and text after the first space to be
// ignored, so "mp3 (LAME)" still gives libmp3lame.
INSTANTIATE_TEST_SUITE_P(Table, ConverterEncoder,
                         testing::Values(CodecCase{"mp3", "libmp3lame"}, CodecCase{"aac", "aac"},
                                         CodecCase{"x264", "libx264"}, CodecCase{"XVID", "libxvid"},
                                         CodecCase{"vp9", "libvpx-vp9"}, CodecCase{"wmv2", "wmv2"},
                                         CodecCase{"copy", ""}, CodecCase{"bad!name", ""},
                                         CodecCase{"mp3 (LAME)", "libmp3lame"}));

// A profile shipped in the application's outputset folder, with the encoders it needs in order and
// the muxer that writes its container.
struct ShippedCase {
    const char* profile;
    std::vector<std::string> encoders;
    const char* muxer;
};

class ShippedProfileNeeds : public testing::TestWithParam<ShippedCase> {};

TEST_P(ShippedProfileNeeds, AreTheEncodersAndMuxerItConvertsWith) {
    CProfilePanel panel;
    // The panel must list the folder before bLoadProfile can find a profile by its display name.
    panel.ListProfiles(testsupport::appFolder() + "outputset/");
    CProfile profile;
    panel.bLoadProfile(GetParam().profile, &profile);
    // An empty szPath after loading is taken as the named profile not being shipped, so the test
    // stops there instead of comparing empty needs.
    ASSERT_FALSE(profile.szPath.empty()) << GetParam().profile << " is not shipped";
    const ProfileNeeds needs = ProfileRequirements::NeedsOf(profile, ConverterEncoderName);
    // The comparison is of ordered vectors, so the order matters: for the RealMedia case the video
    // encoder comes first and then the two audio encoders, as the profile lists them.
    EXPECT_EQ(needs.encoders, GetParam().encoders);
    EXPECT_EQ(needs.muxer, GetParam().muxer);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShippedProfileNeeds,
    testing::Values(ShippedCase{"MP4 - H.264 + AAC (same size)", {"libx264", "aac"}, "mp4"},
                    ShippedCase{"WebM - VP9 + Opus", {"libvpx-vp9", "libopus"}, "webm"},
                    ShippedCase{"MKV - HEVC + Opus", {"libx265", "libopus"}, "matroska"},
                    ShippedCase{"AVI - MPEG-4 + MP3", {"mpeg4", "libmp3lame"}, "avi"},
                    ShippedCase{"FLV - Flash Video + MP3", {"flv", "libmp3lame"}, "flv"},
                    ShippedCase{"3GP - Mobile Phone (H.263 + AAC)", {"h263", "aac"}, "3gp"},
                    ShippedCase{"WMV - Windows Media Video + WMA", {"wmv2", "wmav2"}, "asf"},
                    ShippedCase{"MPEG-1 - Video CD (PAL)", {"mpeg1video", "mp2"}, "vcd"},
                    ShippedCase{"MPEG-2 - DVD (PAL)", {"mpeg2video", "ac3"}, "dvd"},
                    ShippedCase{"RM - RealMedia", {"rv20", "ac3", "real_144"}, "rm"},
                    ShippedCase{"MP3 - Audio Only", {"libmp3lame"}, "mp3"},
                    ShippedCase{"M4A - AAC Audio Only", {"aac"}, "ipod"}));

// A profile of our own, to see the switches that take a stream away.
ProfileNeeds NeedsOfProfileText(const std::string& parameters, const std::string& ext) {
    // The folder, and with it the profile file, is removed when this function returns, after
    // NeedsOf has already read the loaded profile.
    testsupport::TempFolder folder;
    // Each parameter line has the form key=first,,value, as in the shipped profiles; Format=x is a
    // placeholder, so the muxer must come from the extension or from an f parameter.
    std::ofstream(folder.file("own.pf"))
        << "[Main]\nName=Own\nFormat=x\nExtName=" << ext << "\n[Parameter]\n"
        << parameters;
    CProfilePanel panel;
    panel.ListProfiles(folder.path() + "/");
    CProfile profile;
    panel.bLoadProfile("Own", &profile);
    return ProfileRequirements::NeedsOf(profile, ConverterEncoderName);
}

TEST(ProfileNeeds, SwitchedOffStreamsNeedNoEncoder) {
    // vn switches video off, so its x264 choice needs no encoder; vn's first field is READONLY
    // here, and the switch must still count.
    const ProfileNeeds noVideo =
        NeedsOfProfileText("vn=READONLY,,True\nvcodec=,,x264\nacodec=,,mp3\n", "mkv");
    EXPECT_EQ(noVideo.encoders, std::vector<std::string>{"libmp3lame"});
    EXPECT_EQ(noVideo.muxer, "matroska");
    const ProfileNeeds noAudio =
        NeedsOfProfileText("vcodec=,,x264\nacodec=,,mp3\nan=,,True\nf=,,avi\n", "mkv");
    EXPECT_EQ(noAudio.encoders, std::vector<std::string>{"libx264"});
    EXPECT_EQ(noAudio.muxer, "avi");
    // acodec=copy keeps the audio as it is, so only the mpeg4 encoder is needed.
    const ProfileNeeds same = NeedsOfProfileText("vcodec=,,mpeg4\nacodec=,,copy\n", "avi");
    EXPECT_EQ(same.encoders, std::vector<std::string>{"mpeg4"});
}

// Builds an offer as if ffmpeg had answered: asked is set, and the two sets are what it listed.
FfmpegOffer Offer(Names encoders, Names muxers) {
    FfmpegOffer offer;
    offer.asked = true;
    offer.encoders = std::move(encoders);
    offer.muxers = std::move(muxers);
    return offer;
}

// One comparison case: the needs, the offer, and the missing encoders, missing-muxer flag and
// packages that Compare must report.
struct CompareCase {
    const char* name;
    ProfileNeeds needs;
    FfmpegOffer offer;
    std::vector<std::string> wantMissing;
    bool wantMuxerMissing;
    std::vector<std::string> wantPackages;
};

class ProfileCompare : public testing::TestWithParam<CompareCase> {};

TEST_P(ProfileCompare, NamesWhatIsMissingAndItsPackages) {
    const CompareCase& c = GetParam();
    const ProfileCheck check = ProfileRequirements::Compare("P", c.needs, c.offer);
    EXPECT_EQ(check.missingEncoders, c.wantMissing);
    EXPECT_EQ(check.muxerMissing, c.wantMuxerMissing);
    EXPECT_EQ(check.packages, c.wantPackages);
    // IsComplete must be true exactly when no encoder is missing and the muxer is present.
    EXPECT_EQ(check.IsComplete(), c.wantMissing.empty() && !c.wantMuxerMissing);
}

// An offer from an ffmpeg that could not be asked: asked keeps its default and only the problem
// text is set.
FfmpegOffer NotAsked() {
    FfmpegOffer offer;
    offer.problem = "ffmpeg could not be started";
    return offer;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProfileCompare,
    testing::Values(
        CompareCase{"AllThere",
                    {{"libx264", "aac"}, "mp4"},
                    Offer({"libx264", "aac"}, {"mp4"}),
                    {},
                    false,
                    {}},
        CompareCase{"WrappedEncoderMissing",
                    {{"libvpx-vp9", "libopus"}, "webm"},
                    Offer({"libvpx-vp9"}, {"webm"}),
                    {"libopus"},
                    false,
                    {"ffmpeg", "libopus0"}},
        CompareCase{"OwnEncoderMissing",
                    {{"wmv2", "wmav2"}, "asf"},
                    Offer({"wmav2"}, {"asf"}),
                    {"wmv2"},
                    false,
                    {"ffmpeg", "libavcodec59"}},
        CompareCase{"TwoFromOnePackage",
                    {{"libvpx", "libvpx-vp9"}, "webm"},
                    Offer({}, {"webm"}),
                    {"libvpx", "libvpx-vp9"},
                    false,
                    {"ffmpeg", "libvpx7"}},
        CompareCase{"ExtraEncoderMissing",
                    {{"libopencore_amrnb"}, "3gp"},
                    Offer({}, {"3gp"}),
                    {"libopencore_amrnb"},
                    false,
                    {"ffmpeg", "libavcodec-extra"}},
        CompareCase{"MuxerMissing",
                    {{"flv"}, "flv"},
                    Offer({"flv"}, {"mp4"}),
                    {},
                    true,
                    {"ffmpeg", "libavformat59"}},
        CompareCase{"FfmpegNotThere", {{"aac"}, "ipod"}, NotAsked(), {"aac"}, true, {"ffmpeg"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The merged list keeps the order in which each package is first seen and drops repeats: ffmpeg
// and libopus0 from the first check, then only libx265-199 from the second, and nothing from the
// empty third.
TEST(ProfileRequirements, PackagesToInstallListsEachOnceInOrder) {
    ProfileCheck first, second;
    first.packages = {"ffmpeg", "libopus0"};
    second.packages = {"ffmpeg", "libx265-199", "libopus0"};
    EXPECT_EQ(ProfileRequirements::PackagesToInstall({first, second, ProfileCheck{}}),
              (std::vector<std::string>{"ffmpeg", "libopus0", "libx265-199"}));
}

// Runs the ffmpeg installed on the build machine, so this test depends on that program rather than
// on canned text.
TEST(AskFfmpeg, TheInstalledFfmpegOffersWhatTheDefaultProfileNeeds) {
    const FfmpegOffer offer = ProfileRequirements::AskFfmpeg();
    ASSERT_TRUE(offer.asked) << offer.problem;
    EXPECT_EQ(offer.encoders.count("aac"), 1U);
    EXPECT_EQ(offer.encoders.count("mpeg4"), 1U);
    EXPECT_EQ(offer.muxers.count("mp4"), 1U);
    EXPECT_EQ(offer.muxers.count("avi"), 1U);
    // Demuxer-only formats are not muxers.
    EXPECT_EQ(offer.muxers.count("aa"), 0U);
}

TEST(AskFfmpeg, StandInWithoutAnEncoderIsBelieved) {
    FfmpegStandIn standIn("libopus", "flv");
    const FfmpegOffer offer = ProfileRequirements::AskFfmpeg(standIn.Program());
    ASSERT_TRUE(offer.asked) << offer.problem;
    EXPECT_EQ(offer.encoders.count("libopus"), 0U);
    EXPECT_EQ(offer.encoders.count("libvpx-vp9"), 1U);
    EXPECT_EQ(offer.muxers.count("flv"), 0U);
    EXPECT_EQ(offer.muxers.count("webm"), 1U);
}

TEST(AskFfmpeg, MissingProgramIsReported) {
    // A program that cannot be started leaves asked false, and the problem names the program path.
    const FfmpegOffer offer = ProfileRequirements::AskFfmpeg("/nonexistent/ffmpeg");
    EXPECT_FALSE(offer.asked);
    EXPECT_NE(offer.problem.find("/nonexistent/ffmpeg could not be started"), std::string::npos)
        << offer.problem;
}

TEST(AskFfmpeg, ProgramThatFailsIsReported) {
    testsupport::TempFolder folder;
    const std::string program = folder.file("ffmpeg");
    // A shell script that writes to stderr and exits 1, standing for an ffmpeg that starts but
    // fails.
    std::ofstream(program) << "#!/bin/sh\necho broken >&2\nexit 1\n";
    // Without the execute permission the script could not be started at all and would test the
    // other failure.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const FfmpegOffer offer = ProfileRequirements::AskFfmpeg(program);
    EXPECT_FALSE(offer.asked);
    // The problem is expected to name the -encoders query, the one this failing program was asked.
    EXPECT_NE(offer.problem.find("did not answer -encoders"), std::string::npos) << offer.problem;
}

} // namespace

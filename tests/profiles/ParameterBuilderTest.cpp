// Filling a job's parameter block from a profile's options.

#include "profiles/ParameterBuilder.h"
#include "profiles/OptionParser.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A profile chained in the given order, built with the real option parser.
CProfile profileOf(const std::vector<std::pair<std::string, std::string>>& options) {
    CProfile profile;
    // The entries are sized before any address is taken, because growing the vector later would
    // move them and leave the pNext links dangling.
    profile.entries.resize(options.size());
    // link always points at the pointer to fill next, first pFirst and then the last entry's
    // pNext, so the chain follows the order of the given options.
    COptionEntry** link = &profile.pFirst;
    for (std::size_t i = 0; i < options.size(); ++i) {
        // EXPECT is used rather than ASSERT because gtest allows ASSERT only in functions that
        // return void.
        EXPECT_EQ(bParseOption(options[i].first, options[i].second, &profile.entries[i]), 1)
            << options[i].first;
        *link = &profile.entries[i];
        link = &profile.entries[i].pNext;
    }
    return profile;
}

std::unique_ptr<ConvertJob> defaultJob() {
    auto job = std::make_unique<ConvertJob>();
    // Zeroing the whole job, padding included, before InitJobDefaults makes two default jobs equal
    // byte for byte. AutoIsSkippedForEveryKey depends on this for its memcmp.
    std::memset(static_cast<void*>(job.get()), 0, sizeof(ConvertJob));
    InitJobDefaults(*job);
    // This source size is what the "s" option falls back to when its value is not a plain
    // lower-case WxH.
    job->nSrcWidth = 640;
    job->nSrcHeight = 360;
    return job;
}

TEST(ParameterBuilder, DefaultsWithoutOptions) {
    auto job = defaultJob();
    const CProfile empty;
    // An empty profile, whose chain is null, is still accepted with 1 and leaves every default in
    // place.
    ASSERT_EQ(bFillJobFromProfile(&empty, job.get()), 1);
    EXPECT_EQ(job->dFrameRate, 25.0);
    EXPECT_EQ(job->nVideoBitRate, 1200);
    EXPECT_EQ(job->nWidth, 240);
    EXPECT_EQ(job->nHeight, 0);
    EXPECT_EQ(job->dAudioBitRate, 64.0);
    EXPECT_EQ(job->dSampleRate, 44100.0);
    EXPECT_EQ(job->nChannels, 1);
    EXPECT_EQ(job->nVolume, 256);
    for (const char* text : {job->szVideoCodec, job->szTitle, job->szAspect, job->szAudioCodec,
                             job->szAuthor, job->szAlbum, job->szCopyright, job->szComment}) {
        EXPECT_STREQ(text, "");
    }
}

// Six decimals with a point whatever the locale of the run.
std::string sixPlaces(double value) {
    char text[64];
    // std::to_chars never consults the locale, unlike std::to_string for a double, so expected and
    // actual texts always match.
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return std::string(text, end.ptr);
}

TEST(ParameterBuilder, FillsFieldsByTheRules) {
    struct Case {
        const char* name;
        const char* key;
        std::string value;
        // What to check, read from the job after filling.
        std::string (*read)(const ConvertJob&);
        std::string expected;
    };
    using Reader = std::string (*)(const ConvertJob&);
    // Each reader turns the fields a row is about into text, so a single table can check integers,
    // reals and strings. Captureless lambdas convert to these function pointers.
    const Reader bitRate = [](const ConvertJob& j) { return std::to_string(j.nVideoBitRate); };
    const Reader size = [](const ConvertJob& j) {
        return std::to_string(j.nWidth) + "x" + std::to_string(j.nHeight);
    };
    const Reader frameRate = [](const ConvertJob& j) { return sixPlaces(j.dFrameRate); };
    const Reader channels = [](const ConvertJob& j) { return std::to_string(j.nChannels); };
    const Reader volume = [](const ConvertJob& j) { return std::to_string(j.nVolume); };
    const Reader title = [](const ConvertJob& j) { return std::string(j.szTitle); };
    const Reader author = [](const ConvertJob& j) { return std::string(j.szAuthor); };
    const Reader vcodec = [](const ConvertJob& j) { return std::string(j.szVideoCodec); };
    const Reader audio = [](const ConvertJob& j) {
        return std::string(j.szAudioCodec) + "/" + sixPlaces(j.dAudioBitRate) + "/" +
               sixPlaces(j.dSampleRate);
    };
    const Reader aspect = [](const ConvertJob& j) { return std::string(j.szAspect); };
    const Reader all = [](const ConvertJob& j) {
        return std::to_string(j.nVideoBitRate) + std::to_string(j.nChannels) +
               std::to_string(j.nWidth) + std::to_string(j.nHeight) + j.szTitle + j.szAspect;
    };
    // The joined fields of a fresh default job. The rows for "vn", "an" and "crf" compare against
    // this to show that none of those fields moved.
    const std::string untouched = all(*defaultJob());
    // Worked values for b: "800k" gives 800 and "fast" gives 0. "Auto" in any case and an empty
    // value keep 1200. A value that is too large is clamped to 2147483647. Only a lower-case x
    // splits a size: "320X240" and "qcif" take the source size 640x360, while "x240" gives width 0
    // and height 240. Frame rates read a leading real, so "2.5e1fps" gives 25 and "ntsc" gives 0.
    const Case cases[] = {
        {"b Auto", "b", ",,Auto", bitRate, "1200"},
        {"b auto any case", "b", ",,aUTO", bitRate, "1200"},
        {"b with unit", "b", ",,800k", bitRate, "800"},
        {"b no number", "b", ",,fast", bitRate, "0"},
        {"b blanks and sign", "b", ",,\" -42x\"", bitRate, "-42"},
        {"b empty", "b", ",,", bitRate, "1200"},
        {"b too large", "b", ",,99999999999", bitRate, "2147483647"},
        {"s WxH", "s", ",,320x240", size, "320x240"},
        {"s capital X takes the source", "s", ",,320X240", size, "640x360"},
        {"s abbreviation takes the source", "s", ",,qcif", size, "640x360"},
        {"s half a size", "s", ",,x240", size, "0x240"},
        {"r fraction", "r", ",,29.97", frameRate, sixPlaces(29.97)},
        {"r exponent", "r", ",,2.5e1fps", frameRate, sixPlaces(25.0)},
        {"r not a number", "r", ",,ntsc", frameRate, sixPlaces(0.0)},
        {"ac stereo", "ac", ",,2 (Stereo)", channels, "2"},
        {"ac first character only", "ac", ",,51", channels, "5"},
        {"ac letter", "ac", ",,x", channels, "0"},
        {"vol empty passed over", "vol", ",,", volume, "256"},
        {"vol", "vol", ",,512", volume, "512"},
        {"title Auto skipped", "title", ",,Auto", title, ""},
        {"title", "title", ",,My clip", title, "My clip"},
        {"author in capitals", "AUTHOR", ",,Me", author, "Me"},
        {"author cut to its field", "author", ",," + std::string(300, 'a'), author,
         std::string(255, 'a')},
        {"audience name", "vcodec", ",,256k DSL or Cable", vcodec, "256k DSL or Cable"},
        {"audio fields", "acodec", ",,mp3", audio, "mp3/64.000000/44100.000000"},
        {"ab and ar", "ab", ",,128", audio, "/128.000000/44100.000000"},
        {"aspect", "aspect", ",,16:9", aspect, "16:9"},
        {"aspect Auto", "aspect", ",,Auto", aspect, ""},
        {"vn True sets nothing", "vn", ",,True", all, untouched},
        {"an False sets nothing", "an", ",,False", all, untouched},
        {"unknown key passed over", "crf", ",,23", all, untouched},
    };
    // Each row builds its own one-option profile and a fresh default job, so no row sees another's
    // values.
    for (const Case& c : cases) {
        const CProfile profile = profileOf({{c.key, c.value}});
        auto job = defaultJob();
        ASSERT_EQ(bFillJobFromProfile(&profile, job.get()), 1) << c.name;
        // More traced rows: only the first character of "ac" counts, so "51" gives 5 and "x" gives
        // 0. The key "AUTHOR" matches regardless of case. A 300-character author is cut to 255
        // characters. "acodec" sets only the codec name, leaving the audio rates at their
        // defaults.
        EXPECT_EQ(c.read(*job), c.expected) << c.name;
    }
}

// For every key the builder fills, "Auto" in any letter case must leave the whole job byte for
// byte equal to a fresh default.
TEST(ParameterBuilder, AutoIsSkippedForEveryKey) {
    const char* keys[] = {"author", "copyright", "comment", "album", "vcodec", "title", "s",  "b",
                          "r",      "aspect",    "acodec",  "ab",    "ar",     "ac",    "vol"};
    const auto untouched = defaultJob();
    for (const char* key : keys) {
        for (const char* value : {",,Auto", ",,AUTO", ",,auto"}) {
            const CProfile profile = profileOf({{key, value}});
            auto job = defaultJob();
            ASSERT_EQ(bFillJobFromProfile(&profile, job.get()), 1);
            EXPECT_EQ(std::memcmp(static_cast<const void*>(job.get()),
                                  static_cast<const void*>(untouched.get()), sizeof(ConvertJob)),
                      0)
                << key << " " << value;
        }
    }
}

TEST(ParameterBuilder, LaterOptionsOfTheChainWin) {
    // Options are applied in chain order, so the later "B", matched regardless of case, overwrites
    // 800 with 900.
    const CProfile profile = profileOf({{"b", ",,800"}, {"B", ",,900"}, {"ar", ",,48000"}});
    auto job = defaultJob();
    ASSERT_EQ(bFillJobFromProfile(&profile, job.get()), 1);
    EXPECT_EQ(job->nVideoBitRate, 900);
    EXPECT_EQ(job->dSampleRate, 48000.0);
}

// Either null argument returns 0, and the untouched 1200 shows nothing was written.
TEST(ParameterBuilder, NullArgumentsWriteNothing) {
    const CProfile profile = profileOf({{"b", ",,800"}});
    auto job = defaultJob();
    EXPECT_EQ(bFillJobFromProfile(nullptr, job.get()), 0);
    EXPECT_EQ(bFillJobFromProfile(&profile, nullptr), 0);
    EXPECT_EQ(job->nVideoBitRate, 1200);
}

TEST(ParameterBuilder, LeadingNumbers) {
    struct IntCase {
        const char* text;
        std::int32_t expected;
    };
    // ReadLeadingInteger skips leading blanks, takes an optional sign and digits, stops at the
    // first other character, and gives 0 when there are no digits. It clamps to the 32-bit range,
    // so "-99999999999" becomes -2147483648.
    for (const IntCase& c :
         {IntCase{"12", 12}, IntCase{"  +7z", 7}, IntCase{"-3", -3}, IntCase{"", 0},
          IntCase{"-", 0}, IntCase{"a1", 0}, IntCase{"-99999999999", -2147483647 - 1}}) {
        EXPECT_EQ(ReadLeadingInteger(c.text), c.expected) << c.text;
    }
    struct RealCase {
        const char* text;
        double expected;
    };
    // ReadLeadingReal ignores an exponent marker with no digits after it, so "1e" and "1e+" give
    // 1. "inf", "nan" and hexadecimal text give 0. Overflow clamps to the largest double and
    // underflow gives 0.
    for (const RealCase& c : {RealCase{"29.97", 29.97}, RealCase{" .5", 0.5}, RealCase{"5.", 5.0},
                              RealCase{"+1e3x", 1000.0}, RealCase{"1e", 1.0}, RealCase{"1e+", 1.0},
                              RealCase{"-2.5E-1", -0.25}, RealCase{".", 0.0}, RealCase{"inf", 0.0},
                              RealCase{"nan", 0.0}, RealCase{"0x10", 0.0},
                              RealCase{"1e999", 1.7976931348623157e308}, RealCase{"1e-999", 0.0}}) {
        EXPECT_DOUBLE_EQ(ReadLeadingReal(c.text), c.expected) << c.text;
    }
}

} // namespace

namespace {

// PrepareJobForConversion resets the job to the defaults, applies the job's pProfile, stores the
// target and copies dSrcDuration into dTotalSeconds. The source media fields survive each run.
TEST(ParameterBuilder, EveryConversionStartsFromTheDefaultsAgain) {
    auto job = defaultJob();
    job->dSrcDuration = 61.0;
    CProfile first = profileOf({{"b", ",,800"}, {"s", ",,320x200"}, {"title", ",,First"}});
    job->pProfile = &first;
    ASSERT_TRUE(PrepareJobForConversion(*job, "/out/a.avi"));
    EXPECT_EQ(job->nVideoBitRate, 800);
    EXPECT_EQ(job->nHeight, 200);
    EXPECT_STREQ(job->szTitle, "First");
    EXPECT_STREQ(job->szTargetFile, "/out/a.avi");
    EXPECT_EQ(job->dTotalSeconds, 61.0);

    // The second run with a profile that sets nothing: defaults, not the first run's values.
    CProfile empty;
    job->pProfile = &empty;
    ASSERT_TRUE(PrepareJobForConversion(*job, "/out/b.avi"));
    EXPECT_EQ(job->nVideoBitRate, 1200);
    EXPECT_EQ(job->nWidth, 240);
    EXPECT_EQ(job->nHeight, 0);
    EXPECT_STREQ(job->szTitle, "");
    EXPECT_STREQ(job->szTargetFile, "/out/b.avi");
    // The media information is never cleared by a conversion.
    EXPECT_EQ(job->nSrcWidth, 640);
    EXPECT_EQ(job->dSrcDuration, 61.0);

    // A target that would not fit its field is refused, and nothing changes.
    const std::string tooLong(sizeof(job->szTargetFile), 'x');
    job->pProfile = &first;
    EXPECT_FALSE(PrepareJobForConversion(*job, tooLong));
    EXPECT_STREQ(job->szTargetFile, "/out/b.avi");
    EXPECT_EQ(job->nVideoBitRate, 1200);
}

} // namespace

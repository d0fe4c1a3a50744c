// Splitting option texts and parsing one option entry of a profile.

#include "profiles/OptionParser.h"
#include "profiles/ConverterExtraOptions.h"
#include "profiles/OptionCatalogue.h"
#include "profiles/SplitText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The maxCount 0 rows return every item, while the row with 2 stops after "a" and "b". With trim
// on, an item left blank after trimming is dropped unless keepEmpty is set.
TEST(SplitText, SplitsByTheRules) {
    struct Case {
        const char* name;
        const char* text;
        const char* delimiters;
        int maxCount;
        bool trim, escapes, quotes, keepEmpty;
        std::vector<std::string> expected;
    };
    // Worked rows: an unclosed quote swallows the rest, so "\"x,y" gives the single item "x,y".
    // With quotes off the same text splits inside the marks and keeps them. With escapes, "a\\,b"
    // gives "a,b" and "c\\\\" gives "c\\", while a lone backslash at the end is dropped. Each
    // character of the delimiter string separates items, and empty delimiters give no items at
    // all.
    const Case cases[] = {
        {"choices",
         "1 (Mono),2 (Stereo)",
         ",",
         0,
         true,
         false,
         true,
         false,
         {"1 (Mono)", "2 (Stereo)"}},
        {"blanks trimmed", " a , b ,c ", ",", 0, true, false, true, false, {"a", "b", "c"}},
        {"blanks kept without trim", " a , b", ",", 0, false, false, true, false, {" a ", " b"}},
        {"quoted comma",
         "mpeg4, h263, \"a,b\"",
         ",",
         0,
         true,
         false,
         true,
         false,
         {"mpeg4", "h263", "a,b"}},
        {"quote then delimiter", "\"x,y\",z", ",", 0, true, false, true, false, {"x,y", "z"}},
        {"unclosed quote runs to the end", "\"x,y", ",", 0, true, false, true, false, {"x,y"}},
        {"quotes off", "\"x,y\"", ",", 0, true, false, false, false, {"\"x", "y\""}},
        {"empty items dropped", ",,a,,b,,", ",", 0, true, false, true, false, {"a", "b"}},
        {"empty items kept", ",a,,b,", ",", 0, false, false, true, true, {"", "a", "", "b", ""}},
        {"blank item dropped after trim", "a,  ,b", ",", 0, true, false, true, false, {"a", "b"}},
        {"maximum count", "a,b,c,d", ",", 2, true, false, true, false, {"a", "b"}},
        {"escapes", "a\\,b,c\\\\", ",", 0, true, true, true, false, {"a,b", "c\\"}},
        {"escape at the end", "a\\", ",", 0, true, true, true, false, {"a"}},
        {"several delimiters", "a;b c", "; ", 0, true, false, true, false, {"a", "b", "c"}},
        {"empty text", "", ",", 0, true, false, true, false, {}},
        {"empty delimiters", "a,b", "", 0, true, false, true, false, {}},
    };
    for (const Case& c : cases) {
        // The list is seeded with an item so the test proves SplitText clears it before filling,
        // and the returned count must equal the new size.
        std::vector<std::string> list{"left over"};
        const int count = SplitText(c.text, c.delimiters, list, c.maxCount, c.trim, c.escapes,
                                    c.quotes, c.keepEmpty);
        EXPECT_EQ(list, c.expected) << c.name;
        EXPECT_EQ(count, static_cast<int>(c.expected.size())) << c.name;
    }
}

// bSplitFirst returns 1 when a delimiter is found. It puts the trimmed, unquoted text before it
// into field and leaves the text after the delimiter in text: ",,800" gives the field "" and the
// rest ",800". With no delimiter it returns 0, still fills field from the whole text, and leaves
// the text as it was.
TEST(SplitText, CutsTheFirstField) {
    struct Case {
        const char* text;
        int found;
        const char* field;
        const char* rest;
    };
    const Case cases[] = {
        {"READONLY,,800", 1, "READONLY", ",800"},
        {",,800", 1, "", ",800"},
        {"  a  ,  b  ", 1, "a", "b"},
        {"\"mpeg4\", x", 1, "mpeg4", "x"},
        {"a\"b,c", 1, "a b", "c"},
        {"800", 0, "800", "800"},
        {" \"q\" ", 0, "q", " \"q\" "},
        {"", 0, "", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        std::string field = "left over";
        EXPECT_EQ(bSplitFirst(text, ",", field), c.found) << c.text;
        EXPECT_EQ(field, c.field) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

// Entry texts read "access,spare,value[,choices]". Fewer than two commas, an empty text or an
// empty key is refused with 0. The key lookup is case-sensitive, so "VCODEC" falls into the
// general group and labels itself. Braces around the choices are optional on either side. A title
// option keeps no choices even when a list is given.
TEST(OptionParser, ParsesEntriesByTheRules) {
    struct Case {
        const char* name;
        const char* key;
        const char* text;
        int accepted;
        const char* access;
        const char* value;
        std::vector<std::string> choices;
        std::int32_t group;
        const char* label;
    };
    const Case cases[] = {
        {"two commas", "b", ",,800", 1, "", "800", {}, OPTION_GROUP_VIDEO, "Bit Rate"},
        {"just two commas", "b", ",,", 1, "", "", {}, OPTION_GROUP_VIDEO, "Bit Rate"},
        {"no comma", "b", "800", 0, "", "", {}, 0, ""},
        {"one comma", "b", ",800", 0, "", "", {}, 0, ""},
        {"empty text", "b", "", 0, "", "", {}, 0, ""},
        {"empty key", "", ",,800", 0, "", "", {}, 0, ""},
        {"readonly with braced choices",
         "ac",
         "READONLY,,2 (Stereo),{1 (Mono),2 (Stereo)}",
         1,
         "READONLY",
         "2 (Stereo)",
         {"1 (Mono)", "2 (Stereo)"},
         OPTION_GROUP_AUDIO,
         "Channels"},
        {"quoted choice with a comma",
         "vcodec",
         ",,mpeg4,{ mpeg4 , h263 ,\"a, b\" }",
         1,
         "",
         "mpeg4",
         {"mpeg4", "h263", "a, b"},
         OPTION_GROUP_VIDEO,
         "Video Codec"},
        {"kind 0 ignores its list",
         "title",
         ",,My clip,{a,b}",
         1,
         "",
         "My clip",
         {},
         OPTION_GROUP_GENERAL,
         "Title"},
        {"quoted value",
         "title",
         ",,\"My clip\"",
         1,
         "",
         "My clip",
         {},
         OPTION_GROUP_GENERAL,
         "Title"},
        {"lower-case readonly is kept as written",
         "b",
         "readonly,,800",
         1,
         "readonly",
         "800",
         {},
         OPTION_GROUP_VIDEO,
         "Bit Rate"},
        {"capital key is not in the catalogue",
         "VCODEC",
         ",,mpeg4,{mpeg4,h263}",
         1,
         "",
         "mpeg4",
         {},
         OPTION_GROUP_GENERAL,
         "VCODEC"},
        {"unknown key", "crf", ",,23", 1, "", "23", {}, OPTION_GROUP_GENERAL, "crf"},
        {"empty display name gives the key",
         "re",
         ",,True",
         1,
         "",
         "True",
         {},
         OPTION_GROUP_GENERAL,
         "re"},
        {"empty choices part", "ab", ",,128,", 1, "", "128", {}, OPTION_GROUP_AUDIO, "Bit Rate"},
        {"empty braces", "ab", ",,128,{}", 1, "", "128", {}, OPTION_GROUP_AUDIO, "Bit Rate"},
        {"closing brace left out",
         "s",
         ",,Auto,{Auto,320x240",
         1,
         "",
         "Auto",
         {"Auto", "320x240"},
         OPTION_GROUP_VIDEO,
         "Video Size"},
        {"opening brace left out",
         "s",
         ",,Auto,Auto,320x240}",
         1,
         "",
         "Auto",
         {"Auto", "320x240"},
         OPTION_GROUP_VIDEO,
         "Video Size"},
        {"blanks around the fields",
         "ab",
         " READONLY , x , 128 ",
         1,
         "READONLY",
         "128",
         {},
         OPTION_GROUP_AUDIO,
         "Bit Rate"},
    };
    for (const Case& c : cases) {
        COptionEntry entry;
        // A stale choice is planted so the rows expecting no choices prove the parser clears the
        // list.
        entry.choices = {"left over"};
        ASSERT_EQ(bParseOption(c.key, c.text, &entry), c.accepted) << c.name;
        // A refused entry is not checked any further, since nothing is promised about its fields.
        if (c.accepted == 0) {
            continue;
        }
        EXPECT_EQ(entry.szKey, c.key) << c.name;
        EXPECT_EQ(entry.szAccess, c.access) << c.name;
        EXPECT_EQ(entry.szValue, c.value) << c.name;
        EXPECT_EQ(entry.choices, c.choices) << c.name;
        EXPECT_EQ(entry.nGroup, c.group) << c.name;
        EXPECT_EQ(entry.szLabel, c.label) << c.name;
        // The pointer is dereferenced for every accepted row, including unknown keys such as
        // "crf", so the test needs FindOptionInfo to return a record for any key.
        const OptionInfo* info = FindOptionInfo(c.key);
        EXPECT_EQ(entry.nKind, info->nKind) << c.name;
        EXPECT_EQ(entry.nOrder, info->nOrder) << c.name;
        EXPECT_EQ(entry.nFlags, info->nFlags) << c.name;
        // Help comes from the catalogue. When the catalogue text is null or empty, the entry falls
        // back to ConverterExtraOptionHelp for the key, which is how "crf" gets a text.
        const std::string catalogueHelp = info->szHelp != nullptr ? info->szHelp : "";
        EXPECT_EQ(entry.szHelp,
                  catalogueHelp.empty() ? ConverterExtraOptionHelp(c.key) : catalogueHelp)
            << c.name;
    }
    // A null entry pointer is refused even when the text itself is valid.
    EXPECT_EQ(bParseOption("b", ",,800", nullptr), 0);
}

TEST(OptionParser, KeepsSpareAndChoicesText) {
    COptionEntry entry;
    // The spare field is kept trimmed and the raw choices text keeps its braces, while the choices
    // list holds the split items.
    ASSERT_EQ(bParseOption("ar", "READONLY, spare ,48000,{44100,48000}", &entry), 1);
    EXPECT_EQ(entry.szSpare, "spare");
    EXPECT_EQ(entry.szChoicesText, "{44100,48000}");
    EXPECT_EQ(entry.choices, (std::vector<std::string>{"44100", "48000"}));
    EXPECT_EQ(entry.szHelp, "set audio sampling rate (in Hz)");
}

// Encoder settings outside the catalogue, which the shipped profiles use, are explained in
// the option editor too; a key that is neither stays without a text.
TEST(OptionParser, ExplainsTheConvertersExtraSettings) {
    // Each pair is a key outside the catalogue and words its help text must contain.
    const std::pair<const char*, const char*> cases[] = {
        {"crf", "constant quality"}, {"preset", "encoder speed"}, {"profile:v", "codec profile"},
        {"movflags", "+faststart"},  {"deadline", "VP9 speed"},
    };
    for (const auto& [key, words] : cases) {
        COptionEntry entry;
        ASSERT_EQ(bParseOption(key, ",,1", &entry), 1) << key;
        EXPECT_NE(entry.szHelp.find(words), std::string::npos) << key << ": " << entry.szHelp;
        EXPECT_EQ(entry.szLabel, key) << "the label stays the key";
    }
    // Every name in CONVERTER_EXTRA_OPTIONS must have a non-empty help text, so adding a name
    // there also needs its text.
    for (const std::string_view name : CONVERTER_EXTRA_OPTIONS) {
        EXPECT_STRNE(ConverterExtraOptionHelp(name), "") << name;
    }
    COptionEntry unknown;
    ASSERT_EQ(bParseOption("nosuchsetting", ",,1", &unknown), 1);
    EXPECT_EQ(unknown.szHelp, "");
}

} // namespace

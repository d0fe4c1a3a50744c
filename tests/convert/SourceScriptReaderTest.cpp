/*
 * Checks readSourceScript, which accepts only a small script: optional LoadPlugin lines, one
 * DirectShowSource call and a final return last. From it the reader yields the source path, the
 * fps text and the convertfps flag, or a one-line error with no path. Good scripts are compared
 * field by field, and bad ones by a part of their error. isSourceScriptName decides from the
 * extension whether an input is such a script.
 */
#include "SourceScriptReader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ScriptCase {
    const char* name;
    std::string text;
    std::string path;
    std::string frameRate;
    bool convert;
};

void PrintTo(const ScriptCase& c, std::ostream* os) {
    *os << c.name;
}

class ScriptTable : public testing::TestWithParam<ScriptCase> {};

// A good script has an empty error. fps keeps its written text, so 23.976 is not turned into a
// fraction here, and convertfps is false when it is left out.
TEST_P(ScriptTable, NamesTheSource) {
    const ScriptCase& c = GetParam();
    const SourceScript script = readSourceScript(c.text);
    EXPECT_EQ(script.error, "");
    EXPECT_EQ(script.sourcePath, c.path);
    EXPECT_EQ(script.frameRate, c.frameRate);
    EXPECT_EQ(script.convertFrameRate, c.convert);
}

// The rows show that quotes, commas, closing parentheses and a line break inside the path stay
// part of it, and that a triple quote also marks the path. Names and true or false match in any
// case, blank lines and # lines are skipped, and fps and convertfps may come in either order.
const ScriptCase SCRIPTS[] = {
    {"EngineScriptWithLineEndsOfCrLf",
     "LoadPlugin(\"plugin4/DirectShowSource.dll\")\r\n"
     "DirectShowSource(\"/home/ann/clip.wmv\", fps=23.976, convertfps=true )\r\n"
     "return last",
     "/home/ann/clip.wmv", "23.976", true},
    {"LineFeedsAndNoConversion",
     "LoadPlugin(\"plugin4/DirectShowSource.dll\")\n"
     "DirectShowSource(\"/v/clip.mov\", fps=23.976, convertfps=false )\n"
     "return last\n",
     "/v/clip.mov", "23.976", false},
    {"PlainCall",
     "LoadPlugin(\"plugin4\\DirectShowSource.dll\")\r\nDirectShowSource(\"/v/clip.mkv\")\r\n"
     "return last",
     "/v/clip.mkv", "", false},
    {"NoPluginLine", "DirectShowSource(\"/v/a.mkv\")\nreturn last", "/v/a.mkv", "", false},
    {"QuotesInThePath", "DirectShowSource(\"/v/my \"best\" clip.mkv\")\nreturn last",
     "/v/my \"best\" clip.mkv", "", false},
    {"ClosingSequencesInThePath",
     "DirectShowSource(\"/v/a\", b\").wmv\", fps=25, convertfps=true)\nreturn last",
     "/v/a\", b\").wmv", "25", true},
    {"TripleQuotedPath", "DirectShowSource(\"\"\"/v/say \"hi\".mkv\"\"\")\nreturn last",
     "/v/say \"hi\".mkv", "", false},
    {"LineBreakInThePath",
     "LoadPlugin(\"plugin4/DirectShowSource.dll\")\r\nDirectShowSource(\"/v/two\nlines.rm\", "
     "fps=23.976, convertfps=true )\r\nreturn last",
     "/v/two\nlines.rm", "23.976", true},
    {"BlankLinesAndComments",
     "\n# made by the engine\nLoadPlugin(\"p.dll\")\n\n  DirectShowSource(\"/v/a.asf\")  \n\n"
     "return last\n\n",
     "/v/a.asf", "", false},
    {"NamesInAnyCase",
     "loadplugin(\"p.dll\")\ndirectshowsource(\"/v/a.rm\", FPS=29.97, ConvertFPS=TRUE)\n"
     "RETURN LAST",
     "/v/a.rm", "29.97", true},
    {"ArgumentsInEitherOrder", "DirectShowSource(\"/v/a.rm\",convertfps=true,fps=25)\nreturn last",
     "/v/a.rm", "25", true},
    {"SpaceBeforeTheParenthesis", "DirectShowSource (\"/v/a.rm\")\nreturn last", "/v/a.rm", "",
     false},
};

INSTANTIATE_TEST_SUITE_P(Converter, ScriptTable, testing::ValuesIn(SCRIPTS),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadScriptCase {
    const char* name;
    std::string text;
    const char* message;
};

void PrintTo(const BadScriptCase& c, std::ostream* os) {
    *os << c.name;
}

class BadScriptTable : public testing::TestWithParam<BadScriptCase> {};

// A refusal is one line, with no carriage return or line feed even when it quotes the script, and
// it leaves sourcePath empty.
TEST_P(BadScriptTable, IsRefusedWithOneLine) {
    const BadScriptCase& c = GetParam();
    const SourceScript script = readSourceScript(c.text);
    EXPECT_NE(script.error.find(c.message), std::string::npos) << script.error;
    EXPECT_EQ(script.error.find_first_of("\r\n"), std::string::npos) << script.error;
    EXPECT_EQ(script.sourcePath, "");
}

// These rows are refused: a script that does not end in return last (including an empty one), any
// other statement before or after the source, an unknown or repeated argument, an fps that is not
// a number, an empty or unquoted path, an unclosed call, and text after the call. The message
// quotes the content it refuses, as with + Blur(1).
const BadScriptCase BAD_SCRIPTS[] = {
    {"Empty", "", "does not end with \"return last\""},
    {"NoReturn", "DirectShowSource(\"/v/a.mkv\")\n", "does not end with \"return last\""},
    {"SomethingAfterReturn", "DirectShowSource(\"/v/a.mkv\")\nreturn last\nBlur(1)",
     "does not end with \"return last\""},
    {"NoSource", "LoadPlugin(\"p.dll\")\r\nreturn last", "names no source"},
    {"OtherFilterAfterTheSource",
     "DirectShowSource(\"/v/a.mkv\")\r\nConvertToYV12()\r\nreturn last",
     "unsupported script content: ConvertToYV12()"},
    {"OtherFilterWithQuotesAfterTheSource",
     "DirectShowSource(\"/v/a.mkv\")\nSubtitle(\"hi\")\nreturn last",
     "unsupported script content: Subtitle(\"hi\")"},
    {"OtherStatementFirst", "Import(\"/v/other.avs\")\nDirectShowSource(\"/v/a.mkv\")\nreturn last",
     "unsupported script content: Import"},
    {"OtherSourceFilter", "AVISource(\"/v/a.avi\")\nreturn last", "unsupported script content"},
    {"UnknownArgument", "DirectShowSource(\"/v/a.mkv\", audio=false)\nreturn last",
     "unsupported DirectShowSource argument: audio=false"},
    {"RepeatedArgument", "DirectShowSource(\"/v/a.mkv\", fps=25, fps=30)\nreturn last",
     "unsupported DirectShowSource argument: fps=30"},
    {"RateIsNoNumber", "DirectShowSource(\"/v/a.mkv\", fps=fast)\nreturn last",
     "unsupported DirectShowSource argument"},
    {"EmptyPath", "DirectShowSource(\"\")\nreturn last", "names no source file"},
    {"UnquotedPath", "DirectShowSource(/v/a.mkv)\nreturn last", "names no source file"},
    {"NotClosed", "DirectShowSource(\"/v/a.mkv\"\nreturn last", "not closed"},
    {"TextAfterTheCall", "DirectShowSource(\"/v/a.mkv\") + Blur(1)\nreturn last",
     "unsupported script content: + Blur(1)"},
};

INSTANTIATE_TEST_SUITE_P(Converter, BadScriptTable, testing::ValuesIn(BAD_SCRIPTS),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the extension counts, in any case, and a bare avs without the dot is not a script.
TEST(SourceScriptReader, KnowsScriptsByTheirExtension) {
    EXPECT_TRUE(isSourceScriptName("/p/edit.avs"));
    EXPECT_TRUE(isSourceScriptName("/p/EDIT.AVS"));
    EXPECT_FALSE(isSourceScriptName("/p/edit.avi"));
    EXPECT_FALSE(isSourceScriptName("avs"));
}

} // namespace

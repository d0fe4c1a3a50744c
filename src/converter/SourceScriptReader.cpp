/*
 * Parses the small source script into a SourceScript. readSourceScript splits the text into lines,
 * requires "return last" as the last line that is not blank, and skips leading blank and
 * LoadPlugin lines. It hands the lines in between to readSourceCall, which takes the quoted path
 * and passes what follows to readArguments. Each helper answers an error text, empty on success,
 * and readSourceScript clears every parsed field when it keeps an error. Names and keywords
 * compare without regard to case.
 */
#include "SourceScriptReader.h"

#include <cctype>
#include <vector>

namespace {

bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// ASCII case folding through tolower; a text shorter than the prefix never matches.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && startsWithNoCase(a, b);
}

// Reads `name` followed by optional blanks and "(" at the front of `text`.
bool takeCallName(std::string_view& text, std::string_view name) {
    if (!startsWithNoCase(text, name)) {
        return false;
    }
    // Only spaces and tabs may stand between the name and "("; text such as "DirectShowSourceX("
    // fails here.
    std::string_view rest = text.substr(name.size());
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) {
        rest.remove_prefix(1);
    }
    if (rest.empty() || rest.front() != '(') {
        return false;
    }
    text = rest.substr(1);
    return true;
}

bool isLoadPlugin(std::string_view line) {
    std::string_view rest = line;
    if (!takeCallName(rest, "LoadPlugin")) {
        return false;
    }
    rest = trim(rest);
    // The argument must be one quoted string closed by ")". LoadPlugin("a.dll") passes;
    // LoadPlugin(" ) fails because its quoted part is a single quote.
    return rest.size() >= 3 && rest.front() == '"' && rest.ends_with(")") &&
           trim(rest.substr(0, rest.size() - 1)).ends_with("\"") &&
           trim(rest.substr(0, rest.size() - 1)).size() >= 2;
}

// Digits with at most one dot and at least one digit: "23.976" and "25" pass, while ".", "", "-1"
// and "1e3" fail.
bool isNumber(std::string_view text) {
    bool digit = false;
    bool dot = false;
    for (const char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
            digit = true;
        } else if (c == '.' && !dot) {
            dot = true;
        } else {
            return false;
        }
    }
    return digit;
}

// The named arguments after the path: ", fps=<rate>" and ", convertfps=true|false", each
// at most once, in either order, up to the closing parenthesis.
std::string readArguments(std::string_view tail, SourceScript& script) {
    // The first ")" ends the call; any text after it other than blanks is refused.
    const std::size_t close = tail.find(')');
    if (close == std::string_view::npos) {
        return "the DirectShowSource call is not closed";
    }
    const std::string_view after = trim(tail.substr(close + 1));
    if (!after.empty()) {
        return "unsupported script content: " + std::string(after);
    }
    tail = trim(tail.substr(0, close));
    bool sawFps = false;
    bool sawConvert = false;
    while (!tail.empty()) {
        // Each argument starts with the comma that separates it from the path or from the previous
        // argument.
        if (tail.front() != ',') {
            return "unexpected text in the DirectShowSource call: " + std::string(tail);
        }
        tail = trim(tail.substr(1));
        const std::size_t comma = tail.find(',');
        const std::string_view argument = trim(tail.substr(0, comma));
        // The rest keeps its leading comma for the next round, or ends here when no comma is left.
        tail = comma == std::string_view::npos ? std::string_view() : tail.substr(comma);
        const std::size_t equals = argument.find('=');
        const std::string_view name = trim(argument.substr(0, equals));
        const std::string_view value = equals == std::string_view::npos
                                           ? std::string_view()
                                           : trim(argument.substr(equals + 1));
        // A repeated or malformed argument falls through to the last branch: ", fps=25, fps=30" is
        // refused at the second fps.
        if (equalsNoCase(name, "fps") && !sawFps && isNumber(value)) {
            sawFps = true;
            script.frameRate = value;
        } else if (equalsNoCase(name, "convertfps") && !sawConvert &&
                   (equalsNoCase(value, "true") || equalsNoCase(value, "false"))) {
            sawConvert = true;
            script.convertFrameRate = equalsNoCase(value, "true");
        } else {
            return "unsupported DirectShowSource argument: " + std::string(argument);
        }
    }
    return {};
}

std::string readSourceCall(std::string_view call, SourceScript& script) {
    std::string_view rest = call;
    if (!takeCallName(rest, "DirectShowSource")) {
        // The error quotes only the first line of the call.
        return "unsupported script content: " + std::string(call.substr(0, call.find('\n')));
    }
    const std::size_t open = rest.find_first_not_of(" \t");
    if (open == std::string_view::npos || rest[open] != '"') {
        return "the DirectShowSource call names no source file";
    }
    rest = rest.substr(open);
    // No argument after the path holds a quote, so the path ends at the last one.
    const std::size_t close = rest.rfind('"');
    // A value of 0 means the only quote found is the opening one.
    if (close == 0) {
        return "the source path of the DirectShowSource call is not closed";
    }
    std::string_view path = rest.substr(1, close - 1);
    // Example: the call text """a b""" gives "a b" in double quotes here, and both doubled quotes
    // are then removed to leave a b.
    if (path.size() >= 4 && path.starts_with("\"\"") && path.ends_with("\"\"")) {
        path = path.substr(2, path.size() - 4);
    }
    if (path.empty()) {
        return "the DirectShowSource call names no source file";
    }
    script.sourcePath = path;
    return readArguments(rest.substr(close + 1), script);
}

} // namespace

SourceScript readSourceScript(std::string_view text) {
    SourceScript script;
    // Statements are lines, except that the source call runs up to the line that ends the
    // script, so that a path with a line break in it is read whole.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // Splits on LF only. A CR left at a line end is removed by trim, which is how CR LF lines
        // are read. A final LF adds no empty line.
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    auto isBlank = [](std::string_view line) {
        const std::string_view t = trim(line);
        return t.empty() || t.front() == '#';
    };
    // Trailing blank and comment lines are passed over before "return last" is looked for.
    std::size_t last = lines.size();
    while (last > 0 && isBlank(lines[last - 1])) {
        --last;
    }
    if (last == 0 || !equalsNoCase(trim(lines[last - 1]), "return last")) {
        script.error = "the script does not end with \"return last\"";
        return script;
    }
    std::size_t first = 0;
    // Never moves past the line before "return last".
    while (first < last - 1 && (isBlank(lines[first]) || isLoadPlugin(trim(lines[first])))) {
        ++first;
    }
    // The source call: from `first` up to the last line before "return last" that is not
    // blank, line breaks kept.
    std::size_t callEnd = last - 1;
    while (callEnd > first && isBlank(lines[callEnd - 1])) {
        --callEnd;
    }
    if (first == callEnd) {
        script.error = "the script names no source (DirectShowSource is missing)";
        return script;
    }
    // All the lines are views into the one text, so the span from the first call line to the last
    // one keeps the line breaks between them.
    const char* begin = lines[first].data();
    const char* end = lines[callEnd - 1].data() + lines[callEnd - 1].size();
    const std::string_view call =
        trim(std::string_view(begin, static_cast<std::size_t>(end - begin)));
    if (callEnd - first > 1) {
        // A call that is complete on its first line is followed by other statements, not by
        // the rest of a path with a line break in it.
        SourceScript alone;
        // Example: DirectShowSource("a.avi") followed by a line Foo() is refused, quoting Foo(). A
        // path broken over two lines fails alone on its first line and is then read whole.
        if (readSourceCall(trim(lines[first]), alone).empty()) {
            script.error = "unsupported script content: " + std::string(trim(lines[first + 1]));
            return script;
        }
    }
    script.error = readSourceCall(call, script);
    if (!script.error.empty()) {
        // One line of message, whatever the script held.
        for (char& c : script.error) {
            if (c == '\n' || c == '\r') {
                c = ' ';
            }
        }
        // A refused script carries no half-read source path or frame rate.
        script.sourcePath.clear();
        script.frameRate.clear();
        script.convertFrameRate = false;
    }
    return script;
}

bool isSourceScriptName(std::string_view path) {
    // The last four characters decide: "a.AVS" and ".avs" alone match, and "avs" is too short.
    return path.size() >= 4 && equalsNoCase(path.substr(path.size() - 4), ".avs");
}

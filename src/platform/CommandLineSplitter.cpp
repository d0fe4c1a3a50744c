/*
 * Cuts one command-line text into arguments, and quotes one argument so that the cutter reads it
 * back unchanged. splitCommandLine reads the program name by its simpler rule first, then each
 * further argument by the quote and backslash rules. quoteCommandLineArgument adds quotes only
 * when they are needed or asked for.
 */
#include "platform/CommandLineSplitter.h"

namespace platform {

namespace {

bool isSeparator(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::vector<std::string> splitCommandLine(std::string_view line) {
    std::vector<std::string> args;
    std::size_t i = 0;
    const std::size_t n = line.size();

    while (i < n && isSeparator(line[i])) {
        ++i;
    }
    // A blank or empty line gives no arguments at all.
    if (i >= n) {
        return args;
    }

    // Program name: quotes toggle, backslashes are literal.
    {
        // For example "/opt/my tools/conv" -v gives the program /opt/my tools/conv.
        std::string program;
        bool quoted = false;
        for (; i < n; ++i) {
            const char c = line[i];
            if (c == '"') {
                quoted = !quoted;
            } else if (!quoted && isSeparator(c)) {
                break;
            } else {
                program += c;
            }
        }
        args.push_back(std::move(program));
    }

    for (;;) {
        while (i < n && isSeparator(line[i])) {
            ++i;
        }
        if (i >= n) {
            break;
        }
        std::string arg;
        bool quoted = false;
        while (i < n) {
            const char c = line[i];
            if (c == '\\') {
                std::size_t slashes = 0;
                // The run is counted first because its meaning depends on what follows: three
                // backslashes then a quote give one backslash and a literal quote, while two give
                // one backslash and leave the quote to toggle quoting.
                while (i < n && line[i] == '\\') {
                    ++slashes;
                    ++i;
                }
                if (i < n && line[i] == '"') {
                    arg.append(slashes / 2, '\\');
                    if (slashes % 2 == 1) {
                        arg += '"';
                        ++i;
                    }
                    // An even count leaves the quote to be read as a delimiter below.
                } else {
                    arg.append(slashes, '\\');
                }
                continue;
            }
            if (c == '"') {
                // Inside quotes, "a""b" gives a"b.
                if (quoted && i + 1 < n && line[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            if (!quoted && isSeparator(c)) {
                break;
            }
            arg += c;
            ++i;
        }
        // A lone "" still adds an empty argument.
        args.push_back(std::move(arg));
    }
    return args;
}

std::string quoteCommandLineArgument(std::string_view argument, bool alwaysQuote) {
    // An empty argument is quoted, or it would vanish when split.
    const bool needsQuotes = alwaysQuote || argument.empty() ||
                             argument.find_first_of(" \t\"") != std::string_view::npos;
    if (!needsQuotes) {
        return std::string(argument);
    }
    std::string out = "\"";
    std::size_t slashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        if (c == '"') {
            // Backslashes before a quote are doubled, and the quote itself escaped.
            out.append(slashes * 2 + 1, '\\');
            out += '"';
        } else {
            out.append(slashes, '\\');
            out += c;
        }
        slashes = 0;
    }
    // Backslashes before the closing quote are doubled so that it stays a delimiter.
    out.append(slashes * 2, '\\');
    out += '"';
    return out;
}

} // namespace platform

/*
 * Splits delimited text into items and cuts single fields off the front of a text, trimming white
 * space as it goes. SplitText walks the text once: it gathers leading blanks, then reads either a
 * quoted run or an unquoted run up to a delimiter, steps over that delimiter, and keeps or drops
 * the item. bSplitFirst and SplitText both use TrimWhiteSpace.
 */
#include "profiles/SplitText.h"

#include <algorithm>

namespace {

// Vertical tab and form feed count as white space too, besides the usual blanks and line ends.
constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

bool isDelimiter(std::string_view delimiters, char c) {
    return delimiters.find(c) != std::string_view::npos;
}

} // namespace

std::string TrimWhiteSpace(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(kWhiteSpace);
    return std::string(text.substr(first, last - first + 1));
}

int SplitText(std::string_view text, std::string_view delimiters, std::vector<std::string>& list,
              int maxCount, bool trim, bool escapes, bool quotes, bool keepEmpty) {
    list.clear();
    // The list has already been cleared, so an empty text or an empty delimiter set leaves it
    // empty and answers 0.
    if (text.empty() || delimiters.empty()) {
        return 0;
    }
    std::size_t at = 0;
    const std::size_t size = text.size();
    if (!keepEmpty) {
        while (at < size && isDelimiter(delimiters, text[at])) {
            ++at;
        }
    }
    while (at < size) {
        std::string item;
        // Leading blanks are gathered before the quote check, so a quote that follows spaces still
        // opens a quoted part; without trim those spaces stay in the item.
        while (at < size && (text[at] == ' ' || text[at] == '\t')) {
            item += text[at++];
        }
        bool closedByQuote = false;
        if (quotes && at < size && text[at] == '"') {
            ++at;
            // Inside quotes backslashes are not treated as escapes and delimiters are kept. Trace
            // with delimiter ',' and trim and quotes on: text a, "b,c" ,d gives "a", then " b,c"
            // (the quote closes, the next byte is a space), then " " (dropped once trimmed,
            // keepEmpty off), then "d": 3 items.
            while (at < size && text[at] != '"') {
                item += text[at++];
            }
            closedByQuote = at < size;
        } else {
            while (at < size && !isDelimiter(delimiters, text[at])) {
                if (escapes && text[at] == '\\') {
                    ++at;
                    // A backslash at the very end is dropped and nothing follows it.
                    if (at == size) {
                        break;
                    }
                }
                item += text[at++];
            }
        }
        if (at < size) {
            ++at;
            // Only a delimiter right after the closing quote is skipped along with the quote.
            if (closedByQuote && at < size && isDelimiter(delimiters, text[at])) {
                ++at;
            }
        }
        if (trim) {
            item = TrimWhiteSpace(item);
        }
        if (!item.empty() || keepEmpty) {
            if (maxCount > 0 && static_cast<int>(list.size()) >= maxCount) {
                break;
            }
            list.push_back(std::move(item));
        }
    }
    // The loop ends at the text's end and never sees the empty item after a final delimiter, so it
    // is added here: "a," with keepEmpty gives "a" and "".
    if (keepEmpty && isDelimiter(delimiters, text.back())) {
        list.emplace_back();
    }
    return static_cast<int>(list.size());
}

int bSplitFirst(std::string& text, std::string_view delimiter, std::string& field) {
    // An empty delimiter is treated as not found.
    const std::size_t found = delimiter.empty() ? std::string::npos : text.find(delimiter);
    if (found == std::string::npos) {
        field = text;
    } else {
        field = text.substr(0, found);
        text = TrimWhiteSpace(std::string_view(text).substr(found + delimiter.size()));
    }
    // Every double quote in the field is replaced, including inner ones. Example: text "x" = y
    // with delimiter "=" gives field x, text y, answer 1.
    std::replace(field.begin(), field.end(), '"', ' ');
    field = TrimWhiteSpace(field);
    return found == std::string::npos ? 0 : 1;
}

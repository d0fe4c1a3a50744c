#pragma once
// Cuts a child's output into lines as it arrives, whatever the size of each read: a line cut
// between two reads waits for its end. Zero bytes are dropped on their own.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace process {

enum class LineRules {
    // A line feed ends a line and a carriage return just before it, in the same read, is
    // dropped; empty lines count, any other carriage return stays in the line.
    Text,
    // A line feed or a carriage return ends a line (a console program redraws its status
    // line with a lone carriage return); empty lines are skipped.
    Console,
};

class LineSplitter {
public:
    using LineSink = std::function<void(std::string_view)>;

    explicit LineSplitter(LineRules rules = LineRules::Text) : m_rules(rules) {}

    // Hands every line that `chunk` completes to `sink`.
    void add(std::string_view chunk, const LineSink& sink);
    // The output has ended: an unfinished last line goes to `sink` as it is.
    void finish(const LineSink& sink);

private:
    void endLine(const LineSink& sink, std::size_t carried);

    LineRules m_rules;
    std::string m_pending;
};

} // namespace process

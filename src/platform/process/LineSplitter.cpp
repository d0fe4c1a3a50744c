/*
 * Cuts a stream into lines across reads: add gathers bytes into m_pending and passes each finished
 * line to the sink through endLine, and finish sends whatever is left once the stream ends.
 */
#include "platform/process/LineSplitter.h"

namespace process {

void LineSplitter::endLine(const LineSink& sink, std::size_t carried) {
    if (m_rules == LineRules::Text) {
        // A trailing carriage return is dropped only if it came in this read: with pending "ab\r",
        // carried 2 drops it and carried 3 keeps it.
        if (m_pending.size() > carried && m_pending.back() == '\r') {
            m_pending.pop_back();
        }
        sink(m_pending);
    } else if (!m_pending.empty()) {
        sink(m_pending);
    }
    m_pending.clear();
}

void LineSplitter::add(std::string_view chunk, const LineSink& sink) {
    // What an earlier read left; a carriage return among it stays in the line.
    std::size_t carried = m_pending.size();
    for (const char c : chunk) {
        if (c == '\0') {
            continue;
        }
        if (c == '\n' || (c == '\r' && m_rules == LineRules::Console)) {
            endLine(sink, carried);
            carried = 0;
        } else {
            m_pending += c;
        }
    }
}

void LineSplitter::finish(const LineSink& sink) {
    if (!m_pending.empty()) {
        sink(m_pending);
        m_pending.clear();
    }
}

} // namespace process

#pragma once
// Picks, from ffmpeg's message lines, the one that says why a conversion failed, so that
// the converter can hand the engine one short reason instead of a page of log.

#include <string>
#include <string_view>

class FailureReason {
public:
    // One message line of ffmpeg, in the order it came.
    void addLine(std::string_view line);
    // The reason found so far, without ffmpeg's "[component @ 0x...]" prefixes; empty when
    // no line gave one.
    const std::string& reason() const { return m_reason; }

    // A message line without its leading "[name @ 0x...] " prefixes.
    static std::string withoutComponent(std::string_view line);

private:
    std::string m_reason;
    bool m_haveSpecific = false;
};

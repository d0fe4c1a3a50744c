#pragma once
// The converter never writes its target directly: ffmpeg writes a hidden file beside it,
// which takes the target's name only when the conversion has produced something. A failed
// conversion thus leaves no partial target for the batch to take for a result.

#include <string>
#include <string_view>

// ".<name>.partial-<pid><extension>" in the target's folder; the extension stays last so
// that the output format can still be told from the name.
std::string temporaryNameFor(std::string_view target, long pid);

class TemporaryTarget {
public:
    TemporaryTarget() = default;
    ~TemporaryTarget();
    TemporaryTarget(const TemporaryTarget&) = delete;
    TemporaryTarget& operator=(const TemporaryTarget&) = delete;

    // Creates the hidden file (it must not exist yet). Answers false with a reason.
    bool create(const std::string& target, std::string& error);
    const std::string& path() const { return m_path; }
    // Whether ffmpeg wrote anything into it.
    bool hasContent() const;
    // Gives the file the target's name: replacing an existing target only when `overwrite`.
    bool commit(bool overwrite, std::string& error);
    // Removes the file (also done on destruction unless committed).
    void discard();

private:
    std::string m_path;
    std::string m_target;
};

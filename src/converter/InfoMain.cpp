// convert-info: the converter's answer to -info, in a program of its own because it is the
// only part that reads media with FFmpeg's libraries.
//   convert-info <file or script.avs>
//       first line "Duration:%d Width:%d Height:%d Video:%d Audio:%d", exit 0;
//       a file it cannot read: one line on the error stream, exit 1
//   convert-info -subtitles <file>
//       one line per subtitle track, "<codec> text" or "<codec> picture", exit 0

#include "MediaFacts.h"
#include "ScriptSource.h"

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void say(const std::string& text) {
    std::string line = "convert: " + text + "\n";
    [[maybe_unused]] const ssize_t n = ::write(2, line.data(), line.size());
}

int listSubtitles(const std::string& path) {
    std::vector<SubtitleTrack> tracks;
    std::string error;
    if (!readSubtitleTracks(path, tracks, error)) {
        say(error);
        return EXIT_FAILURE;
    }
    std::string lines;
    for (const SubtitleTrack& track : tracks) {
        lines += formatSubtitleTrack(track) + "\n";
    }
    [[maybe_unused]] const ssize_t n = ::write(1, lines.data(), lines.size());
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "-subtitles") {
        return listSubtitles(argv[2]);
    }
    if (argc != 2) {
        say("usage: convert ffmpeg-converter -info <file>");
        return 2;
    }
    const ResolvedSource source = resolveSource(argv[1]);
    if (!source.error.empty()) {
        say(source.error);
        return EXIT_FAILURE;
    }
    MediaFacts facts;
    std::string error;
    if (!probeMediaFile(source.path, facts, error)) {
        say(error);
        return EXIT_FAILURE;
    }
    const std::string line = formatInfoLine(facts) + "\n";
    [[maybe_unused]] const ssize_t n = ::write(1, line.data(), line.size());
    return EXIT_SUCCESS;
}

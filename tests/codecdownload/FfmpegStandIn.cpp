/*
 * Writes a shell script named ffmpeg that answers `-encoders` and `-muxers` from the real ffmpeg
 * with one name filtered out, and passes any other call straight on to the real program.
 */
#include "FfmpegStandIn.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

FfmpegStandIn::FfmpegStandIn(const std::string& missingEncoder, const std::string& missingMuxer) {
    const std::string real = RealFfmpeg();
    const std::string script = Program();
    std::ofstream out(script);
    // Surrounding `$*` with spaces lets each case pattern match `-encoders` or `-muxers` as a
    // whole word anywhere in the arguments.
    out << "#!/bin/sh\n"
        << "case \" $* \" in\n"
        << "*\" -encoders \"*) '" << real << "' -hide_banner -encoders | grep -v -E '^ [A-Z.]{6} "
        << missingEncoder << " ' ;;\n"
        << "*\" -muxers \"*) '" << real << "' -hide_banner -muxers | grep -v -E '^ [D ]E "
        << missingMuxer << " ' ;;\n"
        << "*) exec '" << real << "' \"$@\" ;;\n"
        << "esac\n";
    out.close();
    fs::permissions(script, fs::perms::owner_all);
}

std::string FfmpegStandIn::RealFfmpeg() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin");
    std::string folder;
    // Empty PATH entries are skipped; with PATH unset, only /usr/bin is tried.
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = folder + "/ffmpeg";
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

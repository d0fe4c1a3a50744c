/*
 * Maps a conversion input to the file that is actually read. A name that is not a script passes
 * through unchanged. A script is read, parsed by readSourceScript, and its source path and
 * optional frame rate are returned. Any failure is reported in error, with path left empty.
 */
#include "ScriptSource.h"

#include "LegacyOptionTranslator.h"
#include "SourceScriptReader.h"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Scripts are a few lines; anything much larger is no script of ours.
constexpr std::size_t MAX_SCRIPT_SIZE = 64 * 1024;

} // namespace

ResolvedSource resolveSource(const std::string& input) {
    ResolvedSource resolved;
    if (!isSourceScriptName(input)) {
        resolved.path = input;
        return resolved;
    }
    std::ifstream file(input, std::ios::binary);
    if (!file) {
        resolved.error = "cannot open the script \"" + input + "\"";
        return resolved;
    }
    // Reads one byte beyond the limit: a file of exactly 65536 bytes passes, and one of 65537
    // bytes is refused.
    std::string text(MAX_SCRIPT_SIZE + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (text.size() > MAX_SCRIPT_SIZE) {
        resolved.error = "the script \"" + input + "\" is too large";
        return resolved;
    }
    const SourceScript script = readSourceScript(text);
    if (!script.error.empty()) {
        resolved.error = "script \"" + input + "\": " + script.error;
        return resolved;
    }
    fs::path source(script.sourcePath);
    if (source.is_relative()) {
        // Joined to the script's folder. For a bare script name that folder is empty, so the path
        // stays relative to the working directory.
        source = fs::path(input).parent_path() / source;
    }
    resolved.path = source.string();
    if (script.convertFrameRate && !script.frameRate.empty()) {
        resolved.frameRate = normalizeFrameRate(script.frameRate);
    }
    return resolved;
}

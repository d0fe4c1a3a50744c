#include "COMMON/AviSynthScript.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

constexpr const char* kPluginLine = "LoadPlugin(\"%s\")\n";
constexpr const char* kPluginPath = "plugin4/DirectShowSource.dll";
constexpr const char* kPlainLine = "DirectShowSource(\"%s\")\n";
constexpr const char* kConstantRateLine =
    "DirectShowSource(\"%s\", fps=23.976, convertfps=true )\n";
constexpr const char* kVariableRateLine =
    "DirectShowSource(\"%s\", fps=23.976, convertfps=false )\n";
constexpr const char* kLastLine = "return last";

struct ExtensionRoute {
    const char* extension;
    ScriptRoute route;
};

constexpr ExtensionRoute kRoutes[] = {
    {".rm", ScriptRoute::ConstantRate},  {".rmvb", ScriptRoute::ConstantRate},
    {".wmv", ScriptRoute::ConstantRate}, {".asf", ScriptRoute::ConstantRate},
    {".ram", ScriptRoute::ConstantRate}, {".mp4", ScriptRoute::VariableRate},
    {".mov", ScriptRoute::VariableRate}, {".swf", ScriptRoute::Direct},
    {".flv", ScriptRoute::Direct},       {".vob", ScriptRoute::Direct},
    {".vro", ScriptRoute::Direct},       {".vbo", ScriptRoute::Direct},
    {".m4v", ScriptRoute::Direct},       {".h264", ScriptRoute::Direct},
    {".h261", ScriptRoute::Direct},      {".h263", ScriptRoute::Direct},
    {".mpg", ScriptRoute::Direct},       {".avi", ScriptRoute::Direct},
    {".3gp", ScriptRoute::Direct},       {".mpeg", ScriptRoute::Direct},
};

std::string lowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    if (ext.size() > 255) {
        ext.resize(255);
    }
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

std::string format(const char* fmt, const std::string& value) {
    const int n = std::snprintf(nullptr, 0, fmt, value.c_str());
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), fmt, value.c_str());
    out.resize(static_cast<std::size_t>(n));
    return out;
}

} // namespace

ScriptRoute ScriptRouteFor(const std::string& sourcePath) {
    const std::string ext = lowerExtension(sourcePath);
    for (const ExtensionRoute& r : kRoutes) {
        if (ext == r.extension) {
            return r.route;
        }
    }
    return ScriptRoute::PlainSource;
}

std::string ComposeAviSynthScript(const std::string& sourcePath, ScriptRoute route) {
    const char* sourceLine = route == ScriptRoute::ConstantRate   ? kConstantRateLine
                             : route == ScriptRoute::VariableRate ? kVariableRateLine
                                                                  : kPlainLine;
    return format(kPluginLine, kPluginPath) + format(sourceLine, sourcePath) + kLastLine;
}

int WriteAviSynthScript(const std::string& scriptPath, const std::string& sourcePath) {
    const ScriptRoute route = ScriptRouteFor(sourcePath);
    if (route == ScriptRoute::Direct) {
        return 0;
    }
    // A quote or a line break would end the script's text early and let the rest of the
    // name be read as script; such a source goes to the converter directly.
    if (sourcePath.find_first_of("\"\r\n") != std::string::npos) {
        return 0;
    }
    // A script that could not be written in full is no script: the converter would read
    // nothing, or an older file of that name. The source goes to it directly instead.
    std::ofstream out(scriptPath, std::ios::trunc);
    if (out) {
        out << ComposeAviSynthScript(sourcePath, route);
        out.close();
    }
    if (!out) {
        // Only a half-written file of our own goes; never a device or a link's target.
        std::error_code ec;
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(scriptPath, ec))) {
            std::filesystem::remove(scriptPath, ec);
        }
        return 0;
    }
    return 1;
}

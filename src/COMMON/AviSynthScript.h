#pragma once
// The script that hands a source to the converter through its DirectShow-style reader.

#include <string>

// How a source extension is fed to the converter.
enum class ScriptRoute {
    Direct,       // the converter reads the file itself; no script
    PlainSource,  // DirectShowSource("<path>")
    ConstantRate, // DirectShowSource("<path>", fps=23.976, convertfps=true )
    VariableRate, // DirectShowSource("<path>", fps=23.976, convertfps=false )
};

// Classifies the source by its extension, without regard to case.
ScriptRoute ScriptRouteFor(const std::string& sourcePath);

// The script text for the source (three lines, the last without a line break).
std::string ComposeAviSynthScript(const std::string& sourcePath, ScriptRoute route);

// Writes the script for the source when its extension calls for one. Answers 1 when the
// converter is to read the script, 0 when it is to read the source directly: for the
// extensions it reads itself, for a path that a script line could not carry (a double
// quote or a line break in it), and when the script could not be written in full.
int WriteAviSynthScript(const std::string& scriptPath, const std::string& sourcePath);

#pragma once
// The engine hands some sources over as a small script (edit.avs) instead of naming them:
//
//   LoadPlugin("plugin4/DirectShowSource.dll")
//   DirectShowSource("<path>", fps=23.976, convertfps=true )
//   return last
//
// readSourceScript reads such a text: LoadPlugin lines are accepted and have no effect,
// the one DirectShowSource call names the source and, with convertfps=true and an fps,
// the constant frame rate to convert it to; "return last" ends it. Blank lines and
// "#" comments are allowed; anything else is refused, since the converter cannot run it.
// Lines end in LF or CR LF.
//
// The source path is taken up to the last double quote of the call, so it may hold any
// character, quotes and line breaks included; a path written in triple quotes
// ("""...""") is read without them.

#include <string>
#include <string_view>

struct SourceScript {
    std::string error;      // empty when the script was understood
    std::string sourcePath; // as written in the script
    std::string frameRate;  // the fps argument as written, empty when absent
    bool convertFrameRate = false;
};

SourceScript readSourceScript(std::string_view text);

// Whether a file name calls for the script reader: its extension is .avs in any case.
bool isSourceScriptName(std::string_view path);

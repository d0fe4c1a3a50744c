#pragma once
// The desktop's opener cannot do its job here (no desktop, no browser), so the opener tests
// put a stand-in script of the same name in a folder of its own, to be put first on PATH. It
// notes the arguments it was given, then runs the body (which ends it as xdg-open would).

#include "support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class OpenerStandIn {
public:
    explicit OpenerStandIn(const std::string& body) {
        const std::string path = m_folder.file("xdg-open");
        std::ofstream(path) << "#!/bin/sh\n"
                            << "printf '%s\\n' \"$#\" \"$1\" > \"" << m_folder.file("arguments")
                            << "\"\n"
                            << body << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    const std::string& Folder() const { return m_folder.path(); }
    // The argument count and the first argument, one a line; empty before it ran.
    std::string Arguments() const {
        std::ifstream in(m_folder.file("arguments"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    testsupport::TempFolder m_folder;
};

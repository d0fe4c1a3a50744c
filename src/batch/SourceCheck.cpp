#include "batch/SourceCheck.h"

#include "platform/FileAccess.h"

#include <filesystem>
#include <system_error>

SourceProblem CheckSource(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        return ec == std::errc::permission_denied ? SourceProblem::Unreadable
                                                  : SourceProblem::Missing;
    }
    if (!fs::exists(status)) {
        return SourceProblem::Missing;
    }
    if (fs::is_directory(status)) {
        return SourceProblem::Folder;
    }
    if (!fs::is_regular_file(status)) {
        return SourceProblem::NotRegular;
    }
    const auto size = fs::file_size(path, ec);
    if (!ec && size == 0) {
        return SourceProblem::Empty;
    }
    if (!platform::canOpenForReading(path)) {
        return SourceProblem::Unreadable;
    }
    return SourceProblem::None;
}

std::string SourceProblemWords(SourceProblem problem) {
    switch (problem) {
    case SourceProblem::None:
        return {};
    case SourceProblem::Missing:
        return "does not exist";
    case SourceProblem::Folder:
        return "is a folder";
    case SourceProblem::NotRegular:
        return "is not a regular file";
    case SourceProblem::Empty:
        return "is empty";
    case SourceProblem::Unreadable:
        return "cannot be read (permission denied)";
    }
    return {};
}

std::string RejectedSourceMessage(const std::string& shownName, SourceProblem problem) {
    if (problem == SourceProblem::None) {
        return "The file \"" + shownName + "\" can not be decoded.";
    }
    return "The file \"" + shownName + "\" " + SourceProblemWords(problem) + ".";
}

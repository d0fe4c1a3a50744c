/*
 * Classifies why a path cannot serve as a source and turns the result into the rejection message.
 * The checks run in order: link loops, other stat errors, missing or dangling paths, folders,
 * non-regular files, empty files and finally whether the file opens for reading.
 */
#include "batch/SourceCheck.h"

#include "platform/FileAccess.h"

#include <filesystem>
#include <system_error>

SourceProblem CheckSource(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // status follows links, so a loop shows up as its error before any other test.
    if (ec == std::errc::too_many_symbolic_link_levels) {
        return SourceProblem::LinkLoop;
    }
    // A missing path is not treated as an error here; it falls through to the exists test so that
    // a dangling link can be told apart. Other errors read as Unreadable for permission denied and
    // as Missing otherwise.
    if (ec && ec != std::errc::no_such_file_or_directory) {
        return ec == std::errc::permission_denied ? SourceProblem::Unreadable
                                                  : SourceProblem::Missing;
    }
    if (!fs::exists(status)) {
        std::error_code linkError;
        // symlink_status looks at the link itself; if it fails, the path counts as Missing.
        return fs::is_symlink(fs::symlink_status(path, linkError)) ? SourceProblem::BrokenLink
                                                                   : SourceProblem::Missing;
    }
    if (fs::is_directory(status)) {
        return SourceProblem::Folder;
    }
    if (!fs::is_regular_file(status)) {
        return SourceProblem::NotRegular;
    }
    const auto size = fs::file_size(path, ec);
    // When the size cannot be read, the file is not called empty and goes on to the open test.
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
    case SourceProblem::LinkLoop:
        return "is a symbolic link that leads back to itself";
    case SourceProblem::BrokenLink:
        return "is a symbolic link to a file that does not exist";
    case SourceProblem::TooLong:
        return "has a path too long to convert; move it to a shorter folder";
    }
    return {};
}

std::string RejectedSourceMessage(const std::string& shownName, SourceProblem problem) {
    // With no problem found in the path, the message blames the content instead.
    if (problem == SourceProblem::None) {
        return "The file \"" + shownName +
               "\" can not be decoded. ffmpeg finds no picture or sound in it that it can read: it "
               "may be damaged, incomplete or no video at all. Check that it plays, or add another "
               "copy of it.";
    }
    return "The file \"" + shownName + "\" " + SourceProblemWords(problem) + ".";
}

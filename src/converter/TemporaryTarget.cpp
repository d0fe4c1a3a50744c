/*
 * Writes a conversion's output under a hidden temporary name and renames it onto the target only
 * when commit is called. create makes the empty file exclusively, ffmpeg then writes to path(),
 * and commit or discard ends the file's life. The destructor discards whatever was not committed.
 */
#include "TemporaryTarget.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string temporaryNameFor(std::string_view target, long pid) {
    const std::size_t slash = target.rfind('/');
    const std::string_view folder =
        slash == std::string_view::npos ? std::string_view() : target.substr(0, slash + 1);
    const std::string_view name =
        slash == std::string_view::npos ? target : target.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // A leading dot is no extension, nor is a suffix longer than 16 bytes counting its dot.
    // Example: "/out/movie.mp4" with pid 42 gives "/out/.movie.partial-42.mp4".
    const bool hasExtension = dot != std::string_view::npos && dot > 0 && name.size() - dot <= 16;
    const std::string_view extension = hasExtension ? name.substr(dot) : std::string_view();
    std::string_view stem = hasExtension ? name.substr(0, dot) : name;
    // Room for the marker within the usual 255-byte limit of a file name.
    if (stem.size() > 200) {
        stem = stem.substr(0, 200);
    }
    return std::string(folder) + "." + std::string(stem) + ".partial-" + std::to_string(pid) +
           std::string(extension);
}

TemporaryTarget::~TemporaryTarget() {
    discard();
}

bool TemporaryTarget::create(const std::string& target, std::string& error) {
    const std::string path = temporaryNameFor(target, static_cast<long>(::getpid()));
    // O_EXCL makes the call fail when the name already exists. The file is closed at once and only
    // its name is kept.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        // The folder is what the user chose; the unfinished file's name means nothing to them.
        const std::size_t slash = target.rfind('/');
        // "." when the target names no folder.
        const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
        error = "cannot write in the target's folder \"" + folder + "\": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    m_path = path;
    m_target = target;
    return true;
}

bool TemporaryTarget::hasContent() const {
    struct stat info {};
    return !m_path.empty() && ::stat(m_path.c_str(), &info) == 0 && info.st_size > 0;
}

bool TemporaryTarget::commit(bool overwrite, std::string& error) {
    // rename replaces an existing target; renameat2 with RENAME_NOREPLACE fails instead when the
    // target exists.
    const int rc = overwrite ? ::rename(m_path.c_str(), m_target.c_str())
                             : ::renameat2(AT_FDCWD, m_path.c_str(), AT_FDCWD, m_target.c_str(),
                                           RENAME_NOREPLACE);
    if (rc != 0) {
        error = "cannot name the result \"" + m_target + "\": " + std::strerror(errno);
        return false;
    }
    // Cleared only on success, so after a failed commit the temporary file is still there to
    // discard.
    m_path.clear();
    return true;
}

void TemporaryTarget::discard() {
    if (!m_path.empty()) {
        ::unlink(m_path.c_str());
        m_path.clear();
    }
}

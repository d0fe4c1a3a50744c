/*
 * Closes the held descriptor when another replaces it, keeping errno for the caller.
 */
#include "platform/process/Descriptor.h"

#include <cerrno>
#include <unistd.h>

namespace process {

void Descriptor::reset(int fd) {
    if (m_fd >= 0 && m_fd != fd) {
        const int saved = errno;
        ::close(m_fd);
        errno = saved;
    }
    m_fd = fd;
}

} // namespace process

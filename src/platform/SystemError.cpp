/*
 * Reads and sets errno; static asserts tie the header's constants to ENOENT and EPIPE.
 */
#include "platform/SystemError.h"

#include <cerrno>

namespace platform {

static_assert(kErrorFileNotFound == ENOENT);
static_assert(kErrorBrokenPipe == EPIPE);

int lastSystemError() {
    return errno;
}
void setLastSystemError(int code) {
    errno = code;
}

} // namespace platform

#include "platform/ProcessExistence.h"

#include <cerrno>
#include <csignal>

namespace platform {

bool processExists(int processId) {
    if (processId <= 0) {
        return false;
    }
    // Signal 0 only asks: a process that may not be signalled still exists.
    return ::kill(processId, 0) == 0 || errno == EPERM;
}

} // namespace platform

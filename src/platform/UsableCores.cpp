#include "platform/UsableCores.h"

#include <sched.h>

#include <thread>

namespace platform {

unsigned usableCores() {
    // The affinity mask rather than the machine's count: a program bound to one core
    // gains nothing from a second thread of work.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) {
            return static_cast<unsigned>(count);
        }
    }
    const unsigned machine = std::thread::hardware_concurrency();
    return machine > 0 ? machine : 1;
}

} // namespace platform

/*
 * Moves the calling thread to SCHED_IDLE with priority 0, and reports whether it runs there,
 * through pthread scheduling calls.
 */
#include "platform/ThreadPriority.h"

#include <pthread.h>
#include <sched.h>

namespace platform {

bool setCurrentThreadIdle() {
    sched_param param{};
    param.sched_priority = 0;
    return pthread_setschedparam(pthread_self(), SCHED_IDLE, &param) == 0;
}

bool isCurrentThreadIdle() {
    int policy = 0;
    sched_param param{};
    return pthread_getschedparam(pthread_self(), &policy, &param) == 0 && policy == SCHED_IDLE;
}

} // namespace platform

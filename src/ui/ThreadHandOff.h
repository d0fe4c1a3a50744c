#pragma once
// Qt passes a call queued for another thread through locks and atomics of its own, which
// ThreadSanitizer cannot see in a Qt library that was not built for it. These mark such a
// hand-off for it: what a thread did before HandOver(key) is seen by a thread after its
// TakeOver(key); and the queuing itself, where Qt makes the call's copy on one thread and
// frees it on the other, is left unchecked (QueuingUnchecked). They do nothing in a build
// without ThreadSanitizer.

#if defined(__SANITIZE_THREAD__)
#define REELSMITH_MARK_HAND_OFFS 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define REELSMITH_MARK_HAND_OFFS 1
#endif
#endif

#ifdef REELSMITH_MARK_HAND_OFFS
#include <sanitizer/tsan_interface.h>
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#endif

inline void HandOver([[maybe_unused]] const void* key) {
#ifdef REELSMITH_MARK_HAND_OFFS
    __tsan_release(const_cast<void*>(key));
#endif
}

inline void TakeOver([[maybe_unused]] const void* key) {
#ifdef REELSMITH_MARK_HAND_OFFS
    __tsan_acquire(const_cast<void*>(key));
#endif
}

// While it lives, what this thread reads and writes is not checked: it holds only a call to
// Qt's queuing (and, for a blocking call, the wait for its end).
class QueuingUnchecked {
public:
    // Not trivial in any build, so that a scope holding only this one is not taken for unused.
    QueuingUnchecked() {
#ifdef REELSMITH_MARK_HAND_OFFS
        __tsan_ignore_thread_begin();
#endif
    }
    ~QueuingUnchecked() {
#ifdef REELSMITH_MARK_HAND_OFFS
        __tsan_ignore_thread_end();
#endif
    }
    QueuingUnchecked(const QueuingUnchecked&) = delete;
    QueuingUnchecked& operator=(const QueuingUnchecked&) = delete;
};

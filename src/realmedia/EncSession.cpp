// The library's exports: the access paths of the host, the job factory, and the registry of
// the encoders it runs.

#include "AccessPaths.h"
#include "EncoderProcess.h"
#include "JobFactory.h"
#include "platform/process/ChildRegistry.h"
#include "platform/process/PauseSwitch.h"

#define ENCSESSION_EXPORT extern "C" __attribute__((visibility("default")))

// The program that loads this library reaches the encoders it runs when it must end at once.
REELSMITH_EXPORT_CHILD_REGISTRY

namespace {
// Far more than any list the host builds; a list without its end is refused.
constexpr std::size_t ACCESS_PATH_LIMIT = 65536;
} // namespace

// The host's pause of its batch: every encoder this library runs stops where it is, with what
// it started, until it is let go on (0).
ENCSESSION_EXPORT void ReelsmithPauseEncoders(int bPaused) {
    if (bPaused != 0) {
        encoderPauseSwitch().pause();
    } else {
        encoderPauseSwitch().resume();
    }
}

ENCSESSION_EXPORT std::int32_t SetDLLAccessPath(const char* pszAccessPaths) {
    if (pszAccessPaths == nullptr) {
        return E_POINTER;
    }
    try {
        auto list = parseAccessPaths(pszAccessPaths, ACCESS_PATH_LIMIT);
        if (!list) {
            return E_INVALIDARG;
        }
        accesspaths::remember(std::move(*list));
        return PRODUCER_OK;
    } catch (...) {
        return E_FAIL;
    }
}

ENCSESSION_EXPORT std::int32_t HXTCreateJobFactory(ProducerJobFactory** ppFactory) {
    if (ppFactory == nullptr) {
        return E_POINTER;
    }
    try {
        return handOutTyped<ProducerJobFactory>(new JobFactory(), ppFactory);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

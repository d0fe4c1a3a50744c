#pragma once

namespace platform {

// Puts the calling thread at the idle scheduling policy (the batch worker runs there so
// that the window stays responsive). Answers false when the system refused.
bool setCurrentThreadIdle();

// True when the calling thread runs at the idle policy.
bool isCurrentThreadIdle();

} // namespace platform

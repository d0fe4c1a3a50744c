#pragma once

namespace platform {

// Whether a process of this number runs on this machine (one of another user counts too).
bool processExists(int processId);

} // namespace platform

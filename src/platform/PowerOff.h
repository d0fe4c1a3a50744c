#pragma once

namespace platform {

// Asks logind over the system bus to power the machine off (not interactively: a user
// without the right gets a refusal, never a password prompt). Answers true when logind
// accepted the request. Waits a few seconds at most for the answer.
bool requestPowerOff();

} // namespace platform

#pragma once

namespace platform {

// The cores this process may run on (its CPU affinity, as taskset sets it), at least 1.
unsigned usableCores();

} // namespace platform

#pragma once

namespace platform {

// Keeps memory freed by this process for its next allocations instead of handing it back to
// the system at once. Probing a file opens decoders whose buffers of a few MiB would
// otherwise be returned after every file and faulted in afresh, page by page, by the next;
// with several threads probing, those faults queue on the process's address-space lock and
// the second core gains almost nothing. Once per process; later calls do nothing.
void keepFreedMemoryForReuse();

} // namespace platform

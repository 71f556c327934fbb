#pragma once
// Reads and writes at a position, in one call each (pread, pwrite) instead of a seek and a read or
// write: the handle's own position does not move. Both pass the fault seam as FileRead and
// FileWrite do.
#include <cstdint>

#include "platform/DosFs.h"

namespace tolvane::dos {

// Bytes read (fewer than count at the end of the file), or -1.
std::int64_t FileReadAt(THandle h, std::int64_t position, void* buffer, std::int64_t count);
// Bytes written (all of them), or -1 when the write failed.
std::int64_t FileWriteAt(THandle h, std::int64_t position, const void* buffer, std::int64_t count);

}  // namespace tolvane::dos

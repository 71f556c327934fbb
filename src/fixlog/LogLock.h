#pragma once
// One run at a time on the fix log, across processes: two Fix runs, a Scan during a Fix, or an
// Undo during either would otherwise interleave or lose entries (and COPYFILE.BAT lines, which
// only a run that holds the log writes).
#include <string_view>

#include "fixlog/OutputSlot.h"
#include "platform/DosFs.h"

namespace tolvane {

// Waits until this open of the log holds the lock in the mode. While another run holds it, the
// status line says so, events are let through and Stop ends the wait with the user error
// "Log File %s is in use by another run". A file system that keeps no locks is not waited on.
void WaitForLogLock(dos::THandle handle, std::string_view path, dos::TLockMode mode);

// For a run's log slot, opened by OpenOutput: the lock held alone, on the file the path names
// once the lock is held (a run that held it before may have started a new log).
void HoldLogForRun(TOutputSlot& slot);

}  // namespace tolvane

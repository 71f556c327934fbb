#pragma once
// One run at a time on the fix log, across processes: two Fix runs, a Scan during a Fix, or an
// Undo during either would otherwise interleave or lose entries (and COPYFILE.BAT lines, which
// only a run that holds the log writes).
#include <string_view>

#include "fixlog/OutputSlot.h"
#include "platform/DosFs.h"

namespace tolvane {

// Waits until the handle holds the lock in the mode. While another run holds it, the status line
// and the host's wait notice say `waiting` (once), events are let through and Stop ends the wait
// with the user error `stopped`. A host with a wait limit gives up after it, telling so, with the
// silent abort (the command is cancelled). A file system that keeps no locks is not waited on.
void WaitForLock(dos::THandle handle, dos::TLockMode mode, std::string_view waiting, std::string_view stopped);

// Waits until this open of the log holds the lock in the mode. While another run holds it, the
// status line says so, events are let through and Stop ends the wait with the user error
// "Log File %s is in use by another run". A file system that keeps no locks is not waited on.
void WaitForLogLock(dos::THandle handle, std::string_view path, dos::TLockMode mode);

// For a run's log slot, opened by OpenOutput: the lock held alone, on the file the path names
// once the lock is held (a run that held it before may have started a new log).
void HoldLogForRun(TOutputSlot& slot);

}  // namespace tolvane

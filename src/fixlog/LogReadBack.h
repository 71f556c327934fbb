#pragma once
// Whether Undo could read a fix log back once a run has appended its entries: Undo refuses a
// whole log for one head line of the wrong shape, so a run that added fixes to such a log would
// leave them beyond any Undo. The log is read by Undo's own rules (a line ends at CR, at most 255
// characters of it count, a dump ends at an empty line or a head line, Ctrl-Z ends the file),
// with the lines the run will add taken to follow its end.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/DosFs.h"

namespace tolvane {

struct TLogFault {
  std::int64_t Line = 0;  // counted from 1
  std::string Why;        // what is wrong there, with the start of the line
};

// The first place where the log, open on handle and read up to end, stops reading back; nothing
// when it reads back whole. A head line cut short at the very end (a killed run's, which the run
// driver cuts back) is no fault. The handle's position is left at end.
std::optional<TLogFault> FindLogFault(dos::THandle handle, std::int64_t end);
// The same for the log at path (nothing when it is not there).
std::optional<TLogFault> FindLogFault(std::string_view path);

// The message that refuses to append to the log: where it fails and the way out (a new log).
std::string LogFaultMessage(std::string_view shownPath, const TLogFault& fault);

}  // namespace tolvane

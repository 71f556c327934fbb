#pragma once
// A temporary host folder as drive C: with the program in C:\TOLVANE and the fix log in
// C:\TOLVANE\RVXFIND.LOG, a recording host, and an engine for one undo.
#include <string>
#include <string_view>

#include "engine/RVXSeek.h"
#include "support/DosDrive.h"
#include "support/FileStamp.h"
#include "support/RecordingHost.h"

namespace tolvane::test {

inline constexpr const char* kUndoLog = "C:\\TOLVANE\\RVXFIND.LOG";

class UndoDrive : public DosDrive {
 protected:
  void Log(std::string_view contents) const { drive.Write("TOLVANE/RVXFIND.LOG", contents); }

  // Gives the file a mode and a last-write time to the nanosecond.
  void Stamp(std::string_view relative, mode_t mode, timespec time) const {
    test::Stamp(HostPath(relative), mode, time);
  }
  struct stat Stat(std::string_view relative) const {
    return StatOf(HostPath(relative));
  }

  TRecordingHost host;
  THostGuard guard{host};
  TRVXSeek engine;
};

}  // namespace tolvane::test

#pragma once
// A temporary host folder as drive C: with the program in C:\TOLVANE and the fix log in
// C:\TOLVANE\RVXFIND.LOG, a recording host, and an engine for one undo.
#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <string_view>

#include "engine/RVXSeek.h"
#include "support/DosDrive.h"
#include "support/RecordingHost.h"

namespace tolvane::test {

inline constexpr const char* kUndoLog = "C:\\TOLVANE\\RVXFIND.LOG";

class UndoDrive : public DosDrive {
 protected:
  void Log(std::string_view contents) const { drive.Write("TOLVANE/RVXFIND.LOG", contents); }

  // Gives the file a mode and a last-write time to the nanosecond.
  void Stamp(std::string_view relative, mode_t mode, timespec time) const {
    const std::string host = HostPath(relative).string();
    const timespec times[2] = {{0, UTIME_OMIT}, time};
    ASSERT_EQ(utimensat(AT_FDCWD, host.c_str(), times, 0), 0);
    ASSERT_EQ(chmod(host.c_str(), mode), 0);
  }
  struct stat Stat(std::string_view relative) const {
    struct stat st {};
    EXPECT_EQ(stat(HostPath(relative).c_str(), &st), 0);
    return st;
  }

  TRecordingHost host;
  THostGuard guard{host};
  TRVXSeek engine;
};

}  // namespace tolvane::test

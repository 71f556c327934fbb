#pragma once
// A program file kept running, so that it cannot be opened for writing (not even by root); killed
// and waited for at the end.
#include <sys/types.h>

#include <filesystem>

namespace tolvane::test {

class TBusyProgram {
 public:
  // Runs the file (a copy of /bin/sleep, perhaps with more bytes after it) until the end of the
  // object, and waits until writing to it is refused or the program has ended.
  explicit TBusyProgram(const std::filesystem::path& file);
  ~TBusyProgram();
  TBusyProgram(const TBusyProgram&) = delete;
  TBusyProgram& operator=(const TBusyProgram&) = delete;

  // True once the file runs and refuses writing.
  bool Running() const { return busy_; }

 private:
  pid_t pid_ = -1;
  bool busy_ = false;
};

// Writes a copy of /bin/sleep to the file, in place of what it holds.
void CopySleepTo(const std::filesystem::path& file);

}  // namespace tolvane::test

#pragma once
// One run at a time writes beside the files of a drive: a Fix takes read-only marks off and puts
// them back, makes backups and copies and appends to COPYFILE.BAT; an Undo puts bytes, modes and
// times back. Two such runs on the same files, whatever log each keeps, would put back what the
// other changed (a read-only mark lost, a time of today) or write COPYFILE.BAT from a stale end.
// So every Fix and every Undo holds the run lock of each drive it writes on, exclusively, for
// its whole length: a lock on the drive's folder itself, so no file of ours lies on the drive.
// A Scan writes nothing beside the files and takes none.
#include <string>
#include <vector>

#include "platform/DosFs.h"

namespace tolvane {

class TRunLock {
 public:
  // Waits until this run holds the run lock of the drive of every path (DOS paths: the targets
  // and the folder of COPYFILE.BAT), taken in one order so that two runs never wait on each
  // other. While another run holds one, the status line and standard error say
  // "Drive %s is in use by another run, waiting"; Stop ends the wait with the user error
  // "Drive %s is in use by another run", a host's wait limit with the silent abort.
  explicit TRunLock(const std::vector<std::string>& paths);
  ~TRunLock();
  TRunLock(const TRunLock&) = delete;
  TRunLock& operator=(const TRunLock&) = delete;

  // The folders held (host paths), in the order taken.
  const std::vector<std::string>& Folders() const { return folders_; }

 private:
  std::vector<dos::THandle> handles_;
  std::vector<std::string> folders_;
};

}  // namespace tolvane

#pragma once
// Opens the files of a listing for reading, each beneath the folder it was listed in and by the
// name the listing found there. The folder is resolved once and held open (beneath its drive
// folder, no link on the way) while the files that follow lie in it, so a file costs one name
// looked up in one folder, however its folders are spelled: a walk of a host path names its
// folders in capitals, which a case-sensitive file system does not hold, and the exact spelling
// of such a path never opens.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/DosFs.h"

namespace tolvane::dos {

class TListedFileOpener {
 public:
  TListedFileOpener() = default;
  ~TListedFileOpener();
  TListedFileOpener(const TListedFileOpener&) = delete;
  TListedFileOpener& operator=(const TListedFileOpener&) = delete;

  // FileOpenRead of a listed file's DOS path (its folder part exactly as the walk spelt it, its
  // name as the listing found it). What does not open beneath the held folder is opened by
  // FileOpenRead's own resolution, which then also says why it fails. One pass of the fault seam.
  THandle OpenRead(std::string_view dosPath, std::int64_t& sizeAtOpen);

 private:
  void Hold(std::string_view folder);

  std::string folder_;  // the DOS folder held, with its closing backslash
  int folderFd_ = -1;   // -1: it could not be opened (its files take the resolution)
  bool holding_ = false;
};

}  // namespace tolvane::dos

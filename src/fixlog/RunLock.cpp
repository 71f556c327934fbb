#include "fixlog/RunLock.h"

#include <algorithm>
#include <map>

#include "fixlog/LogLock.h"
#include "text/Format.h"

namespace tolvane {

TRunLock::TRunLock(const std::vector<std::string>& paths) {
  // Each drive once, in the order of its host folder: the same for every run.
  std::map<std::string, std::string> drives;  // host folder -> drive root ("C:\")
  for (const std::string& path : paths) {
    const std::string expanded = dos::ExpandPath(path);
    if (expanded.size() < 2 || expanded[1] != ':') continue;
    const std::optional<std::string> folder = dos::DriveFolder(expanded[0]);
    if (folder) drives.emplace(*folder, expanded.substr(0, 2) + "\\");
  }
  try {
    for (const auto& [folder, root] : drives) {
      const dos::THandle handle = dos::FolderOpen(root);
      // A drive folder that cannot be opened (no read permission) takes no lock.
      if (handle == dos::kNoHandle) continue;
      handles_.push_back(handle);
      folders_.push_back(folder);
      const std::string drive = root.substr(0, 2);
      WaitForLock(handle, dos::TLockMode::Exclusive, Format("Drive %s is in use by another run, waiting", {drive}),
                  Format("Drive %s is in use by another run", {drive}));
    }
  } catch (...) {
    for (const dos::THandle handle : handles_) dos::FileClose(handle);
    throw;
  }
}

TRunLock::~TRunLock() {
  for (auto handle = handles_.rbegin(); handle != handles_.rend(); ++handle) dos::FileClose(*handle);
}

}  // namespace tolvane

#include "platform/ListedFileOpener.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/DosInternal.h"

namespace tolvane::dos {

TListedFileOpener::~TListedFileOpener() {
  if (folderFd_ >= 0) close(folderFd_);
}

void TListedFileOpener::Hold(std::string_view folder) {
  if (folderFd_ >= 0) close(folderFd_);
  folderFd_ = -1;
  folder_.assign(folder);
  holding_ = true;
  // A root keeps its backslash; any other folder is named without it.
  const std::string dosDir = folder.size() <= 3 ? folder_ : folder_.substr(0, folder_.size() - 1);
  const auto host = detail::ExistingDirectory(dosDir);
  if (!host) return;
  // The drive folder is the user's mapping and may be reached through a link; below it the
  // folder is opened as a listing opens it.
  folderFd_ = dosDir.size() == 3 ? open(host->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)
                                 : detail::OpenBeneath(dosDir, *host, O_PATH | O_DIRECTORY);
}

THandle TListedFileOpener::OpenRead(std::string_view dosPath, std::int64_t& sizeAtOpen) {
  sizeAtOpen = -1;
  int error = 0;
  if (detail::TakeFault(TFaultOp::Open, error)) {
    detail::Fail(error);
    return kNoHandle;
  }
  const std::size_t cut = dosPath.rfind('\\');
  if (cut != std::string_view::npos && cut >= 2 && dosPath[1] == ':') {
    const std::string_view folder = dosPath.substr(0, cut + 1);
    const std::string name(dosPath.substr(cut + 1));
    if (!holding_ || folder != folder_) Hold(folder);
    // The name as listed exists under that very spelling, which is what the resolution chooses.
    if (folderFd_ >= 0 && detail::IsDosName(name) && name != "." && name != "..") {
      const THandle handle = detail::OpenReadingAt(folderFd_, name.c_str(), &sizeAtOpen);
      if (handle != kNoHandle) return handle;
    }
  }
  sizeAtOpen = -1;
  return detail::OpenForReading(dosPath, &sizeAtOpen);
}

}  // namespace tolvane::dos

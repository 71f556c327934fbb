#include "platform/TargetCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/DosFs.h"
#include "platform/DosInternal.h"

namespace tolvane::dos {
namespace {

constexpr std::size_t kLongestPath = 255;

bool HasWildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// The platform's text for an errno, as LastErrorText gives it.
std::string TextOf(int error) {
  detail::Fail(error);
  std::string text = LastErrorText();
  detail::Succeed();
  return text;
}

TTargetCheck Problem(TTargetKind kind, int error, std::string host = {}) {
  return {kind, TextOf(error), std::move(host)};
}

// A folder the walk would list: it must be readable and searchable.
TTargetCheck CheckFolder(const std::string& host, TTargetKind kind) {
  if (access(host.c_str(), R_OK | X_OK) != 0) return Problem(kind, errno, host);
  return {kind, {}, host};
}

}  // namespace

TTargetCheck CheckTarget(std::string_view dosTarget) {
  const std::string full = ExpandPath(dosTarget);
  if (full.size() < 2 || full[1] != ':' || !DriveFolder(full[0])) return Problem(TTargetKind::Missing, ENODEV);
  if (full.size() > kLongestPath) return Problem(TTargetKind::Missing, ENAMETOOLONG);
  const auto cut = full.rfind('\\');
  const std::string last = cut == std::string::npos ? std::string() : full.substr(cut + 1);
  if (HasWildcard(last)) {
    // The mask's folder must be there; the mask itself may match nothing yet.
    const std::string folder = full.substr(0, cut + 1);
    const auto host = HostPathOf(folder);
    struct stat st;
    if (!host || lstat(host->c_str(), &st) != 0) return Problem(TTargetKind::Missing, ENOTDIR);
    if (!S_ISDIR(st.st_mode)) return Problem(TTargetKind::Missing, S_ISREG(st.st_mode) ? ENOTDIR : ELOOP, *host);
    return CheckFolder(*host, TTargetKind::Mask);
  }
  const auto host = HostPathOf(full);
  if (!host) {
    // The name itself may be there as a link or special file, which the DOS view never resolves.
    const auto parent = cut == std::string::npos ? std::nullopt : HostPathOf(full.substr(0, cut + 1));
    struct stat st;
    if (parent && lstat((*parent + "/" + last).c_str(), &st) == 0) return Problem(TTargetKind::Missing, ELOOP);
    return Problem(TTargetKind::Missing, ENOTDIR);  // a folder on the way is a link or missing
  }
  struct stat st;
  if (lstat(host->c_str(), &st) != 0) {
    const int error = errno;
    // Which is missing: the last name or a folder on the way to it.
    const auto parent = cut == std::string::npos ? std::nullopt : HostPathOf(full.substr(0, cut + 1));
    struct stat parentStatus;
    const bool parentThere = parent && lstat(parent->c_str(), &parentStatus) == 0 && S_ISDIR(parentStatus.st_mode);
    // A target typed as a folder ("C:\NOPE\") names a path, not a file.
    const bool asFolder = dosTarget.ends_with('\\') || dosTarget.ends_with('/');
    return Problem(TTargetKind::Missing, error == ENOENT && (asFolder || !parentThere) ? ENOTDIR : error, *host);
  }
  if (S_ISDIR(st.st_mode)) return CheckFolder(*host, TTargetKind::Folder);
  if (!S_ISREG(st.st_mode)) return Problem(TTargetKind::Missing, ELOOP, *host);
  if (access(host->c_str(), R_OK) != 0) return Problem(TTargetKind::File, errno, *host);
  return {TTargetKind::File, {}, *host};
}

}  // namespace tolvane::dos

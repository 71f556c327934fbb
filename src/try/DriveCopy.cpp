#include "try/DriveCopy.h"

#include <strings.h>

#include <filesystem>

#include "text/Errors.h"

namespace tolvane::trial {
namespace fs = std::filesystem;

namespace {

void Fail(const std::string& what, const fs::path& path, const std::error_code& ec) {
  RaiseUserError("Cannot %s %s: %s", {what, path.string(), ec.message()});
}

// One folder's entries, copied on down; links and special files are left out.
void CopyTree(const fs::path& from, const fs::path& to, const fs::path& leaveOut) {
  std::error_code ec;
  fs::create_directories(to, ec);
  if (ec) Fail("create the folder", to, ec);
  for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::file_status status = it->symlink_status(ec);
    if (ec) break;
    const fs::path target = to / it->path().filename();
    if (fs::is_directory(status)) {
      std::error_code same;
      if (!leaveOut.empty() && fs::equivalent(it->path(), leaveOut, same)) continue;  // a copy would copy itself
      CopyTree(it->path(), target, leaveOut);
    } else if (fs::is_regular_file(status)) {
      fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec);
      if (ec) Fail("copy", it->path(), ec);
      const auto time = fs::last_write_time(it->path(), ec);
      if (!ec) fs::last_write_time(target, time, ec);
      ec.clear();
    }
  }
  if (ec) Fail("read the folder", from, ec);
  const auto time = fs::last_write_time(from, ec);
  if (!ec) fs::last_write_time(to, time, ec);
}

}  // namespace

std::optional<std::uint64_t> TreeSize(const std::string& folder, std::uint64_t maxBytes, std::uint64_t maxEntries) {
  std::uint64_t bytes = 0, entries = 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    if (++entries > maxEntries) return std::nullopt;
    std::error_code statusEc;
    const fs::file_status status = it->symlink_status(statusEc);
    if (fs::is_regular_file(status)) {
      bytes += it->file_size(statusEc);
      if (bytes > maxBytes) return std::nullopt;
    }
  }
  return bytes;
}

void CopyDrive(const TDriveCopy& drive, const std::string& from, const std::string& target,
               const std::string& leaveOut) {
  if (drive.Whole) {
    CopyTree(from, target, leaveOut);
    return;
  }
  std::error_code ec;
  fs::create_directories(target, ec);
  if (ec) Fail("create the folder", target, ec);
  for (const std::string& folder : drive.Folders) {
    // The folders above it are made empty; the folder itself is copied with all below it.
    if (fs::is_directory(fs::path(from) / folder, ec))
      CopyTree(fs::path(from) / folder, fs::path(target) / folder, leaveOut);
  }
}

void RemoveTree(const std::string& folder) {
  std::error_code ec;
  // A folder the program made read-only is given its rights back first.
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code statusEc;
    if (it->is_directory(statusEc) && !it->is_symlink(statusEc))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, statusEc);
  }
  fs::remove_all(folder, ec);
}

std::optional<std::string> FindBelow(const std::string& folder, const std::string& dosRest) {
  fs::path at = folder;
  std::size_t start = 0;
  while (start <= dosRest.size()) {
    const std::size_t end = std::min(dosRest.find('\\', start), dosRest.size());
    const std::string name = dosRest.substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(at / name, ec))) {
      at /= name;
      continue;
    }
    std::optional<fs::path> match;
    for (fs::directory_iterator it(at, ec), stop; !ec && it != stop; it.increment(ec))
      if (strcasecmp(it->path().filename().c_str(), name.c_str()) == 0 &&
          (!match || it->path().filename() < match->filename()))
        match = it->path();
    if (!match) return std::nullopt;
    at = *match;
  }
  return at.string();
}

}  // namespace tolvane::trial

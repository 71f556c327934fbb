// DOS paths onto host paths: component by component, an exact host name first, otherwise the
// first case-insensitive match in name order.
#include <dirent.h>

#include <cerrno>
#include <ctime>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/DosInternal.h"
#include "text/Text.h"

namespace tolvane::dos {

namespace {

// The names of a host directory in capitals, kept while the directory does not change (its
// modification time moves with every create, delete and rename), so that a walk that spells
// the names in capitals does not reread every folder above each file it opens. A name the
// cache does not know is always looked for in the folder itself.
struct TFolderNames {
  timespec changed{};
  ino_t inode = 0;
  std::unordered_map<std::string, std::string> names;  // capitals -> first host name in name order
  // A name the listing lacks is missing from the folder, without reading it again: the listing was
  // read well after the folder's last change, or this program made that change itself and added
  // it. (A name another program adds within the same instant can be missed; every create of the
  // write side refuses a name that is there, so nothing is overwritten for it.)
  bool complete = false;
};

// Changes this long before a listing are surely in it, whatever the file system's time steps.
constexpr long kSettledSeconds = 2;

bool Settled(const timespec& changed) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec - changed.tv_sec >= kSettledSeconds;
}

std::mutex cacheLock;
std::unordered_map<std::string, TFolderNames> folderCache;
constexpr std::size_t kCacheLimit = 256;

std::optional<std::string> ReadCaseMatch(const std::string& hostDir, const struct stat& dirStat,
                                         const std::string& upperName) {
  std::lock_guard<std::mutex> guard(cacheLock);
  auto it = folderCache.find(hostDir);
  const bool fresh = it != folderCache.end() && it->second.inode == dirStat.st_ino &&
                     it->second.changed.tv_sec == dirStat.st_mtim.tv_sec &&
                     it->second.changed.tv_nsec == dirStat.st_mtim.tv_nsec;
  if (fresh) {
    const auto match = it->second.names.find(upperName);
    if (match != it->second.names.end()) return match->second;
    // A big folder that takes backups asks for many names that are not there: no listing each time.
    if (it->second.complete) return std::nullopt;
  }
  // Not known, or possibly added within the time stamp's granularity: read the folder again.
  DIR* dir = opendir(hostDir.c_str());
  if (!dir) return std::nullopt;
  TFolderNames listing{dirStat.st_mtim, dirStat.st_ino, {}, Settled(dirStat.st_mtim)};
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || !detail::IsDosName(name)) continue;
    auto [slot, added] = listing.names.try_emplace(UpperCase(name), name);
    if (!added && name < slot->second) slot->second = name;
  }
  closedir(dir);
  if (folderCache.size() >= kCacheLimit) folderCache.clear();
  it = folderCache.insert_or_assign(hostDir, std::move(listing)).first;
  const auto match = it->second.names.find(upperName);
  if (match == it->second.names.end()) return std::nullopt;
  return match->second;
}

std::string JoinHost(const std::string& dir, std::string_view name) {
  std::string out = dir;
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

// The next name of a path below its root, taken off the front of rest.
std::string_view TakeComponent(std::string_view& rest) {
  const auto end = rest.find('\\');
  const std::string_view name = rest.substr(0, end);
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  return name;
}

}  // namespace

namespace detail {

void NoteCreated(const std::string& hostPath) {
  const auto slash = hostPath.rfind('/');
  if (slash == std::string::npos) return;
  const std::string dir = slash == 0 ? "/" : hostPath.substr(0, slash);
  const std::string name = hostPath.substr(slash + 1);
  struct stat dirStat;
  if (stat(dir.c_str(), &dirStat) != 0) return;
  std::lock_guard<std::mutex> guard(cacheLock);
  const auto it = folderCache.find(dir);
  if (it == folderCache.end()) return;
  if (it->second.inode != dirStat.st_ino || !IsDosName(name)) {
    folderCache.erase(it);
    return;
  }
  auto [slot, added] = it->second.names.try_emplace(UpperCase(name), name);
  if (!added && name < slot->second) slot->second = name;
  it->second.changed = dirStat.st_mtim;
  it->second.complete = true;
}

std::optional<std::string> ExactSpelling(std::string_view dosPath) {
  const std::string full = ExpandPath(dosPath);
  if (full.size() > kShortMax || full.size() <= 3) return std::nullopt;
  auto folder = DriveFolder(full[0]);
  if (!folder) return std::nullopt;
  std::string host = *folder;
  std::string_view rest = std::string_view(full).substr(3);
  while (!rest.empty()) {
    const std::string_view name = TakeComponent(rest);
    if (!IsDosName(name) || name == "." || name == "..") return std::nullopt;
    host = JoinHost(host, name);
  }
  return host;
}

}  // namespace detail

std::optional<std::string> HostPathOf(std::string_view dosPath) {
  const std::string full = ExpandPath(dosPath);
  if (full.size() > kShortMax) {
    detail::Fail(ENAMETOOLONG);
    return std::nullopt;
  }
  auto folder = DriveFolder(full[0]);
  if (!folder) {
    detail::Fail(ENODEV);
    return std::nullopt;
  }
  std::string host = *folder;
  std::string_view rest = std::string_view(full).substr(3);
  bool missing = false;  // below a missing component every name keeps its given case
  while (!rest.empty()) {
    const std::string_view name = TakeComponent(rest);
    if (!detail::IsDosName(name)) {
      detail::Fail(EINVAL);
      return std::nullopt;
    }
    std::string next = JoinHost(host, name);
    if (!missing) {
      struct stat st;
      bool found = lstat(next.c_str(), &st) == 0;
      if (!found) {
        struct stat dirStat;
        if (stat(host.c_str(), &dirStat) == 0) {
          if (auto match = ReadCaseMatch(host, dirStat, UpperCase(name))) {
            next = JoinHost(host, *match);
            found = lstat(next.c_str(), &st) == 0;
          }
        }
      }
      if (!found) {
        missing = true;
      } else if (!detail::IsVisibleType(st.st_mode)) {
        detail::Fail(ELOOP);
        return std::nullopt;
      } else if (!rest.empty() && !S_ISDIR(st.st_mode)) {
        detail::Fail(ENOTDIR);
        return std::nullopt;
      }
    }
    host = std::move(next);
  }
  return host;
}

}  // namespace tolvane::dos

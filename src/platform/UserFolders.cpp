#include "platform/UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/DosFs.h"
#include "platform/DosInternal.h"

namespace tolvane::dos {

namespace fs = std::filesystem;

namespace {

std::string HomeDir() {
  if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "/";
}

// $VARIABLE when it holds an absolute path, otherwise HOME/fallback; "/tolvane" appended.
std::string XdgFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  const fs::path base = value && *value == '/' ? fs::path(value) : fs::path(HomeDir()) / fallback;
  return (base / "tolvane").lexically_normal().string();
}

// Made for this user alone: what is kept there (the fix log, backups) holds bytes of the user's
// files. Folders that are there already keep their mode.
bool MakeFolder(const std::string& folder) {
  std::error_code ec;
  fs::path made;
  for (const fs::path& part : fs::path(folder).lexically_normal()) {
    made /= part;
    if (mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
      return detail::Fail(errno, "Cannot make the folder " + folder);
  }
  if (!fs::is_directory(folder, ec)) return detail::Fail(ec ? ec.value() : ENOTDIR, "Cannot make the folder " + folder);
  return true;
}

// Empty when the folder is this user's alone: owned by the user and writable by no one else, in
// folders above that only the user or root can change (or, like /tmp, sticky: none can rename
// another's entry there). Otherwise why not: someone else could read or replace the fix log,
// and Undo would then write their bytes into the user's files.
std::string NotPrivate(const std::string& folder) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) return {};
  const uid_t me = geteuid();
  if (st.st_uid != me)
    return "it belongs to user " + std::to_string(st.st_uid) + ", not to this user (" + std::to_string(me) + ")";
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "other users may write to it (chmod 700 mends it)";
  for (fs::path above = fs::path(folder).parent_path(); !above.empty(); above = above.parent_path()) {
    if (stat(above.c_str(), &st) != 0) break;
    if (st.st_uid != me && st.st_uid != 0)
      return "the folder " + above.string() + " above it belongs to user " + std::to_string(st.st_uid);
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0)
      return "other users may rename what lies in the folder " + above.string() + " above it";
    if (above == above.root_path()) break;
  }
  return {};
}

bool PrivateFolder(const std::string& folder, const char* what) {
  const std::string why = NotPrivate(folder);
  if (why.empty()) return true;
  return detail::Fail(EPERM, "The " + std::string(what) + " folder " + folder + " is refused: " + why);
}

}  // namespace

TProgramFolders ProgramFolders() {
  TProgramFolders folders;
  folders.program = ProgramHostDir();
  std::error_code ec;
  if (access(folders.program.c_str(), W_OK) != 0) {
    folders.shared = true;
    folders.why = "read-only for this user";
  } else if (fs::exists(fs::path(folders.program) / kSharedMarker, ec)) {
    folders.shared = true;
    folders.why = "installed for every user";
  }
  if (!folders.shared) {
    folders.state = folders.config = folders.program;
    return folders;
  }
  folders.state = XdgFolder("XDG_STATE_HOME", ".local/state");
  folders.config = XdgFolder("XDG_CONFIG_HOME", ".config");
  folders.driveC = (fs::path(XdgFolder("XDG_DATA_HOME", ".local/share")) / "drive_c").string();
  return folders;
}

bool SetUpDrives() {
  const TProgramFolders folders = ProgramFolders();
  ResetDrives(folders.program);
  if (folders.shared) {
    if (!MakeFolder(folders.driveC) || !MakeFolder(folders.state)) return false;
    if (!PrivateFolder(folders.state, "state") || !PrivateFolder(folders.driveC, "per-user drive C:") ||
        !PrivateFolder(folders.config, "config"))
      return false;
    MapDrive('C', folders.driveC, "per-user drive C: (the program folder is " + folders.why + ")");
    MapDrive(kStateDrive, folders.state, "the fix log and COPYFILE.BAT (the program folder is " + folders.why + ")");
  }
  return LoadDrivesIni(folders.config + "/drives.ini");
}

}  // namespace tolvane::dos

#include "platform/UserFolders.h"

#include <pwd.h>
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

bool MakeFolder(const std::string& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder, ec))
    return detail::Fail(ec ? ec.value() : ENOTDIR, "Cannot make the folder " + folder);
  return true;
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
    MapDrive('C', folders.driveC, "per-user drive C: (the program folder is " + folders.why + ")");
    MapDrive(kStateDrive, folders.state, "the fix log and COPYFILE.BAT (the program folder is " + folders.why + ")");
  }
  return LoadDrivesIni(folders.config + "/drives.ini");
}

}  // namespace tolvane::dos

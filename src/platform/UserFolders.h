#pragma once
// Where the program keeps what it writes, and the drive table it starts with.
//
// A program folder the user cannot write (a system-wide install), or one holding the file
// "shared-install" (which cmake --install and the package put there), is shared: what the
// program writes then lives in the user's XDG folders, each reached through the drive table:
//  - the fix log and COPYFILE.BAT in $XDG_STATE_HOME/tolvane (~/.local/state/tolvane), drive T:;
//  - drives.ini is read from $XDG_CONFIG_HOME/tolvane (~/.config/tolvane);
//  - drive C: is the per-user folder $XDG_DATA_HOME/tolvane/drive_c (~/.local/share/...).
// A program folder of its own (a build, a copy) keeps all of it in the program folder and its
// drive C: is the folder that holds the program folder.
#include <optional>
#include <string>

namespace tolvane::dos {

// The drive letter of the user's state folder when the program folder is shared.
inline constexpr char kStateDrive = 'T';
// The file whose presence in the program folder marks an install for every user.
inline constexpr const char* kSharedMarker = "shared-install";

struct TProgramFolders {
  std::string program;  // the program folder (host path)
  bool shared = false;
  std::string why;     // why it is shared: "read-only for this user" or "installed for every user"
  std::string state;   // the fix log and COPYFILE.BAT (host path): the program folder unless shared
  std::string config;  // the folder of drives.ini
  std::string driveC;  // the per-user drive C: when shared; empty otherwise
};

// Worked out from the program folder, HOME and the XDG variables (an XDG value that is not an
// absolute path is ignored, as the XDG rules say).
TProgramFolders ProgramFolders();

// The drive table of a start: the default table; when the program folder is shared, drive C:
// moved to the per-user folder and drive T: on the state folder (both made when missing); then
// drives.ini. False, with LastErrorText(), when a folder cannot be made or drives.ini holds a
// faulty line.
bool SetUpDrives();

}  // namespace tolvane::dos

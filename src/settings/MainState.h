#pragma once
// What the main window owns and every command reads: the settings (held only while the program
// runs, every start begins with the defaults), the two target boxes, Busy, DriverFound and the
// engine of the running command. The desktop window and the command line each hold one.
#include <string>
#include <string_view>

namespace tolvane {

class TRVXSeek;

struct TMainState {
  TRVXSeek* Seek = nullptr;  // the engine of the command that is running
  bool Busy = false;
  bool DriverFound = false;

  std::string PatternFile;  // Homepath + "\Pattern.RVX"
  std::string SearchFile;   // Homepath + "\Search.RVX"
  std::string LogFile;      // Homepath + "\RVXFind.Log"
  bool OnlyExecIf = true;
  bool BackUpIf = true;
  bool OverWriteRecFileIf = false;
  int StartYear = 1950;

  std::string EditDir;   // directory to treat
  std::string EditFile;  // file name or wildcard mask to treat
};

// The defaults of every start: the pattern files in the home directory, the log in OutputHome,
// the target the root of the program's drive with "*.*" (of drive C: when the program folder is
// shared: the program's own drive is then the host's).
void SetDefaults(TMainState& state);

// The home directory: the folder of the program file without a trailing backslash (C:\TOLVANE,
// or C: for a program in a drive root). Computed once.
std::string Homepath();
// Where the fix log and COPYFILE.BAT go, without a trailing backslash: the home directory, or,
// when the program folder is shared (platform/UserFolders.h), the user's state folder through
// the drive table (T:).
std::string OutputHome();
// Forgets the cached home directory (tests that move the program or the drive table).
void ResetHomepath();

// EditDir, a backslash unless it already ends with one, then EditFile.
std::string TargetPath(const TMainState& state);
// The directory, a backslash unless it already ends with one, then the name. Not cut: a path
// longer than 255 characters is refused by the DOS view ("Path too long") instead of naming a
// different, shorter path; cut what is shown or logged with Cut255.
std::string JoinPath(std::string_view directory, std::string_view name);
// The part of the path up to and including its last ":"; empty when it has none.
std::string DrivePart(std::string_view path);

}  // namespace tolvane

#pragma once
// The clock driver's line in C:\Config.sys ("DEVICE=" + home directory + "\TOLVN.SYS " + start
// year) and the hand-over of a new start year to the resident driver.
#include <optional>
#include <string>
#include <string_view>

#include "settings/MainState.h"

namespace tolvane {

inline constexpr std::string_view kConfigSys = "C:\\Config.sys";
inline constexpr std::string_view kDriverFile = "TOLVN.SYS";
inline constexpr int kDefaultStartYear = 1950;

// True when C:\Config.sys exists and one of its lines, in capitals, contains "TOLVN.SYS". A file
// that exists but cannot be read raises the platform's file error.
bool FindDriverLine();

// Where the driver is loaded from when the program folder is on no drive the DOS of C: sees (it
// is reached only through the host root's drive): the driver files are copied there.
inline constexpr std::string_view kCopiedDriverFolder = "C:\\TOLVANE";

// "DEVICE=" + Homepath + "\TOLVN.SYS " + year (1950 for a year of 0 or less); C:\TOLVANE in
// place of Homepath when the program folder is on no drive that DOS sees.
std::string DriverLine(int year);

// The start year the driver line of C:\Config.sys holds: only when every line that mentions the
// driver is the line DriverLine writes (in any letter case), all with the same year from 100 to
// 9900. Nothing otherwise (no line, another folder, a line edited by hand).
std::optional<int> DriverLineYear();

// Rewrites C:\Config.sys: every line that mentions the driver becomes the driver line, or the
// driver line goes first when none does; a rewrite that changes no line is left unwritten. Then, when state.DriverFound
// is false, the reboot notice (OK ends Windows); otherwise the year goes to the resident driver. Always true. The file
// is written beside itself and put in place only when complete, so a failed write leaves the old file as it was; a
// read-only Config.sys is refused like any write would be.
bool InstallDriver(const TMainState& state, int year);

// The two interrupts of the driver protocol (platform/DriverPort.h); nothing when no driver
// answers the presence check.
void SetDriverYear(int year);

// The year-range dialog's OK check: the start year as a number from 100 to 9900, otherwise the
// conversion error or "Error! Starting year must between 100-9900".
int CheckStartYear(std::string_view text);

}  // namespace tolvane

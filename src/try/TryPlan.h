#pragma once
// What a try asks (TTryRequest, in DOS terms) and what it runs (TTryPlan, in host terms): the
// drives to copy for each run, the DOS command line, the dates. The plan is made where the drive
// table is (the program's thread); running it needs nothing but the plan.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "try/DriveCopy.h"
#include "try/Emulator.h"
#include "try/TryDates.h"

namespace tolvane::trial {

inline constexpr int kDefaultTimeLimitSeconds = 20;

struct TTryRequest {
  std::string Program;                 // DOS path of the program (.COM, .EXE or .BAT)
  std::vector<std::string> Arguments;  // its command line's arguments
  std::string CurrentDir;              // the current DOS folder of the run; empty: the program's own
  std::vector<TTryDate> Dates = DefaultTryDates();
  std::vector<std::string> Captures;  // DOS files the program writes, read back after each run
  std::optional<std::string> Input;   // typed input, any line ends
  bool Driver = true;                 // TOLVN.SYS loaded by LOADSYS.COM before the program
  int StartYear = 1950;               // the driver's start year
  bool Compare = false;               // runs before and after a Fix of a copy
  std::string PatternFile;            // the Fix's pattern file (DOS path); empty: the program's own
  int TimeLimitSeconds = kDefaultTimeLimitSeconds;
  int Jobs = 0;  // runs at once; 0: one per processor core
};

struct TTryPlan {
  TEmulator Emulator;
  std::vector<TDriveCopy> Drives;     // every drive DOSBox gets, each copied for each run
  char WorkLetter = 'W';              // the run's own drive: the driver, the input, the screen's text
  std::string Program;                // DOS path
  std::string CurrentDir;             // DOS path ("C:\DEMO")
  std::string CommandLine;            // as the run types it
  std::vector<std::string> Captures;  // DOS paths, absolute
  std::optional<std::string> Input;   // CR-ended lines
  std::string LoadSys;                // host paths of LOADSYS.COM and TOLVN.SYS; empty without the driver
  std::string DriverFile;
  int StartYear = 1950;
  std::vector<TTryDate> Dates;
  bool Compare = false;
  std::string PatternFile;  // DOS path
  std::chrono::milliseconds Limit{kDefaultTimeLimitSeconds * 1000};
  int Jobs = 1;
  std::vector<std::string> Notes;  // what the person should know about the runs (a drive not copied whole)
};

// Checks the request against the drive table and the host and makes the plan. Raises a user
// error for a program or folder that is missing, a name DOSBox cannot take (8.3 names only), a
// command line that would change what the run does (line ends, redirections), a missing emulator
// or missing driver files.
TTryPlan PlanTry(const TTryRequest& request);

// The DOS rest of a path below its drive ("C:\DEMO\X.COM" -> "DEMO\X.COM").
std::string DosRest(const std::string& dosPath);

}  // namespace tolvane::trial

#pragma once
// The frame of the tolvane program: reads drives.ini from the program folder, parses the line
// (global options before or after the command name), applies --drive, sets the defaults, runs
// the driver check, and runs the chosen command through the terminal host. Returns the exit
// code (CliCommand.h lists them).
namespace tolvane::cli {

int RunCli(int argc, const char* const* argv);

// The text printed when the driver line is missing: the start-up question and what to run.
extern const char* const kNoDriverText;

}  // namespace tolvane::cli

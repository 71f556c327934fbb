#pragma once
// The command handlers the front ends call. Each does nothing while state.Busy is set; otherwise
// it sets Busy, runs the command through the installed host, and on every path destroys the
// engine, clears Busy and calls UpdateCommands. Errors (TUserException, platform errors) leave
// through the handler for the front end's error box; the silent abort (EAbort) too, to be ignored.
#include <string>
#include <vector>

#include "engine/Run.h"
#include "settings/MainState.h"

namespace tolvane {

enum class TSearchCommand { Fix, Scan, DeepScan };

// EBSearchFixClick, EBSearchOnlyClick, EBWideSearchClick. The run walks the targets in turn, each
// with its own first line, or without any the target of EditDir and EditFile; options are what the
// front end asks of the run (the desktop: the defaults).
void RunSearchCommand(TMainState& state, TSearchCommand command, const std::vector<std::string>& targets = {},
                      const TRunOptions& options = {});

}  // namespace tolvane

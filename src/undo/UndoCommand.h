#pragma once
// Undo Fix: reads the fix log and writes the old bytes back under the target, wherever a file
// still holds the bytes a fix wrote. The log is only read.
#include <string>
#include <vector>

#include "settings/MainState.h"

namespace tolvane {

// EBUndoFixClick. Does nothing while state.Busy is set; otherwise sets Busy, creates the engine
// in state.Seek, empties the pane, adds "Undo Tolvane 2000 in files \"%s\"" and runs RunUndo.
// On every path clears Busy, calls UpdateCommands and destroys the engine; errors leave through
// here for the front end's error box.
// With targets, each is walked in turn (each with its own first line) in place of EditDir and
// EditFile.
void RunUndoCommand(TMainState& state, const std::vector<std::string>& targets = {});

// Reads the log of the LogFile setting into state.Seek, undoes under the targets (none: EditDir
// and EditFile), and shows the result window with the pane's lines (only when no error ended the
// command).
void RunUndo(TMainState& state, const std::vector<std::string>& paneLines,
             const std::vector<std::string>& targets = {});

}  // namespace tolvane

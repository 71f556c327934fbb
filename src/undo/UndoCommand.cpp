#include "undo/UndoCommand.h"

#include "engine/CommandScope.h"
#include "engine/RVXSeek.h"
#include "host/Feedback.h"
#include "host/Host.h"
#include "host/PaneRecorder.h"
#include "undo/ReadLog.h"
#include "undo/UndoFiles.h"

namespace tolvane {

void RunUndo(TMainState& state, const std::vector<std::string>& paneLines) {
  ReadLog(*state.Seek, state.LogFile);
  const std::string target = JoinPath(state.EditDir, state.EditFile);
  UndoFiles(*state.Seek, target);
  Host().ShowResult(paneLines);
}

void RunUndoCommand(TMainState& state) {
  if (state.Busy) return;
  TPaneRecorder pane;
  const TCommandScope scope(state);
  ClearMessages();
  AddMessage("Undo Tolvane 2000 in files \"%s\"", {TargetPath(state)});
  RunUndo(state, pane.Lines());
}

}  // namespace tolvane

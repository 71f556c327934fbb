#include "undo/UndoCommand.h"

#include "engine/CommandScope.h"
#include "engine/RVXSeek.h"
#include "host/Feedback.h"
#include "host/Host.h"
#include "host/InstanceSink.h"
#include "host/PaneRecorder.h"
#include "undo/ReadLog.h"
#include "undo/UndoFiles.h"

namespace tolvane {

void RunUndo(TMainState& state, const std::vector<std::string>& paneLines) {
  ReadLog(*state.Seek, state.LogFile);
  const std::string target = JoinPath(state.EditDir, state.EditFile);
  UndoFiles(*state.Seek, target);
  if (IInstanceSink* sink = InstanceSink()) {
    const TRVXSeek& seek = *state.Seek;
    sink->Summary({.SearchedFiles = seek.SearchedFiles,
                   .ModifiedInstances = seek.ModifiedInstances,
                   .ModifiedFiles = seek.ModifiedFiles});
  }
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

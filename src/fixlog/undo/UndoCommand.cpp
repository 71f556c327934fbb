/*
 * Runs the Undo command: one engine, lent to the shared state for the command's duration, goes
 * first to ReadLog and then to UndoFiles, and the host gets the pane lines last.
 */
#include "fixlog/undo/UndoCommand.h"

#include <memory>

#include "engine/PaneRecorder.h"
#include "engine/RVXSeek.h"
#include "fixlog/undo/ReadLog.h"
#include "fixlog/undo/UndoFiles.h"
#include "host/Feedback.h"
#include "host/Host.h"

namespace tolvane {

namespace {

// Ends the command on every path: Busy off, the commands back, the engine gone.
class TUndoCommandScope {
 public:
  explicit TUndoCommandScope(TMainState& state) : state_(state), engine_(std::make_unique<TRVXSeek>()) {
    state_.Busy = true;
    state_.Seek = engine_.get();
  }
  ~TUndoCommandScope() {
    state_.Busy = false;
    Host().UpdateCommands(false);
    // Members are destroyed after this body, so Seek is cleared before the engine it points to
    // goes.
    state_.Seek = nullptr;
  }
  TUndoCommandScope(const TUndoCommandScope&) = delete;
  TUndoCommandScope& operator=(const TUndoCommandScope&) = delete;

 private:
  TMainState& state_;
  std::unique_ptr<TRVXSeek> engine_;
};

}  // namespace

void RunUndo(TMainState& state, const std::vector<std::string>& paneLines) {
  ReadLog(*state.Seek, state.LogFile);
  const std::string target = JoinPath(state.EditDir, state.EditFile);
  UndoFiles(*state.Seek, target);
  Host().ShowResult(paneLines);
}

void RunUndoCommand(TMainState& state) {
  // Without this, a command started from within a running one would replace Seek and leave it null
  // for the outer run.
  if (state.Busy) return;
  TPaneRecorder pane;
  const TUndoCommandScope scope(state);
  Host().UpdateCommands(true);
  ClearMessages();
  AddMessage("Undo Tolvane 2000 in files \"%s\"", {TargetPath(state)});
  RunUndo(state, pane.Lines());
}

}  // namespace tolvane

#include "undo/UndoCommand.h"

#include "engine/CommandScope.h"
#include "engine/RVXSeek.h"
#include "fixlog/ModeJournal.h"
#include "fixlog/RunLock.h"
#include "host/Feedback.h"
#include "host/Host.h"
#include "host/InstanceSink.h"
#include "host/PaneRecorder.h"
#include "undo/ReadLog.h"
#include "undo/UndoFiles.h"

namespace tolvane {

void RunUndo(TMainState& state, const std::vector<std::string>& paneLines, const std::vector<std::string>& targets) {
  const std::vector<std::string> walked =
      targets.empty() ? std::vector<std::string>{JoinPath(state.EditDir, state.EditFile)} : targets;
  // Undo puts bytes, modes and times back beside the files: no Fix or other Undo meanwhile, and the
  // files are looked at only once this run holds them.
  std::vector<std::string> written = walked;
  written.push_back(OutputHome());
  const TRunLock lock(written);
  const TJournalScope journal(OutputHome() + "\\" + std::string(kModeJournalName));
  ReadLog(*state.Seek, state.LogFile);
  UndoFiles(*state.Seek, walked);
  if (IInstanceSink* sink = InstanceSink()) {
    const TRVXSeek& seek = *state.Seek;
    sink->Summary({.SearchedFiles = seek.SearchedFiles,
                   .ModifiedInstances = seek.ModifiedInstances,
                   .ModifiedFiles = seek.ModifiedFiles});
  }
  Host().ShowResult(paneLines);
}

void RunUndoCommand(TMainState& state, const std::vector<std::string>& targets) {
  if (state.Busy) return;
  // Never empty from here on, so the EditDir and EditFile default inside RunUndo serves only
  // direct callers.
  const std::vector<std::string> walked = targets.empty() ? std::vector<std::string>{TargetPath(state)} : targets;
  TPaneRecorder pane;
  const TCommandScope scope(state);
  ClearMessages();
  for (const std::string& target : walked) AddMessage("Undo Tolvane 2000 in files \"%s\"", {target});
  RunUndo(state, pane.Lines(), walked);
}

}  // namespace tolvane

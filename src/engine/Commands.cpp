/*
 * Maps a command to its first line, fix flag and pattern file, then runs the search inside a
 * TCommandScope.
 */
#include "engine/Commands.h"

#include "engine/CommandScope.h"
#include "engine/SearchRun.h"
#include "host/Feedback.h"
#include "host/Host.h"
#include "host/PaneRecorder.h"

namespace tolvane {

namespace {

struct TCommandInfo {
  std::string_view firstLine;
  bool fix;
};

TCommandInfo InfoOf(TSearchCommand command) {
  switch (command) {
    case TSearchCommand::Fix: return {"Search & Fix Y2k In files \"%s\"", true};
    case TSearchCommand::Scan: return {"Search Y2K without Fix in files \"%s\"", false};
    case TSearchCommand::DeepScan: break;
  }
  return {"Wide Search Y2K in files \"%s\"", false};
}

}  // namespace

void RunSearchCommand(TMainState& state, TSearchCommand command, const std::vector<std::string>& targets,
                      const TRunOptions& options) {
  // Must precede the scope: a nested one would replace the running command's engine and clear Busy
  // on leaving.
  if (state.Busy) return;
  const TCommandInfo info = InfoOf(command);
  const std::string& patternFile = command == TSearchCommand::DeepScan ? state.SearchFile : state.PatternFile;
  // The targets are taken once, so the first lines, the count and the walk agree.
  const std::vector<std::string> walked = targets.empty() ? std::vector<std::string>{TargetPath(state)} : targets;
  // Declared before the scope, so it is destroyed after it and still exists when the scope's
  // destructor calls UpdateCommands.
  TPaneRecorder pane;
  const TCommandScope scope(state);
  ClearMessages();
  for (const std::string& target : walked) AddMessage(info.firstLine, {target});
  RunSearch(state, walked, info.fix, patternFile, pane, options);
}

}  // namespace tolvane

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
    case TSearchCommand::Fix:
      return {"Search & Fix Y2k In files \"%s\"", true};
    case TSearchCommand::Scan:
      return {"Search Y2K without Fix in files \"%s\"", false};
    case TSearchCommand::DeepScan:
      break;
  }
  return {"Wide Search Y2K in files \"%s\"", false};
}

}  // namespace

void RunSearchCommand(TMainState& state, TSearchCommand command) {
  if (state.Busy) return;
  const TCommandInfo info = InfoOf(command);
  const std::string& patternFile = command == TSearchCommand::DeepScan ? state.SearchFile : state.PatternFile;
  // The target is taken once, so the first line, the count and the walk agree.
  const std::string target = TargetPath(state);
  TPaneRecorder pane;
  const TCommandScope scope(state);
  ClearMessages();
  AddMessage(info.firstLine, {target});
  RunSearch(state, target, info.fix, patternFile, pane);
}

}  // namespace tolvane

#include "engine/Commands.h"

#include <memory>

#include "engine/PaneRecorder.h"
#include "engine/RVXSeek.h"
#include "engine/SearchRun.h"
#include "host/Feedback.h"
#include "host/Host.h"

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

// Ends a command however it ends: the engine goes, Busy is cleared, the commands come back.
class TCommandScope {
 public:
  explicit TCommandScope(TMainState& state) : state_(state), seek_(std::make_unique<TRVXSeek>()) {
    state_.Busy = true;
    state_.Seek = seek_.get();
  }
  ~TCommandScope() {
    state_.Seek = nullptr;
    seek_.reset();
    state_.Busy = false;
    Host().UpdateCommands(false);
  }
  TCommandScope(const TCommandScope&) = delete;
  TCommandScope& operator=(const TCommandScope&) = delete;

 private:
  TMainState& state_;
  std::unique_ptr<TRVXSeek> seek_;
};

}  // namespace

void RunSearchCommand(TMainState& state, TSearchCommand command) {
  if (state.Busy) return;
  const TCommandInfo info = InfoOf(command);
  const std::string& patternFile = command == TSearchCommand::DeepScan ? state.SearchFile : state.PatternFile;
  // The target is taken once, so the first line, the count and the walk agree.
  const std::string target = TargetPath(state);
  TPaneRecorder pane;
  TCommandScope scope(state);
  Host().UpdateCommands(true);
  ClearMessages();
  AddMessage(info.firstLine, {target});
  RunSearch(state, target, info.fix, patternFile, pane);
}

}  // namespace tolvane

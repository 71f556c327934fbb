#pragma once
// The frame of one command run (Fix, Scan, Deep Scan, Undo): while the scope lives the main state
// is Busy with an engine of its own and the commands are off; however the run ends (also through
// an error or the silent abort) the engine goes, Busy is cleared and the commands come back.
#include <memory>

#include "settings/MainState.h"

namespace tolvane {

class TRVXSeek;

class TCommandScope {
 public:
  explicit TCommandScope(TMainState& state);
  ~TCommandScope();
  TCommandScope(const TCommandScope&) = delete;
  TCommandScope& operator=(const TCommandScope&) = delete;

 private:
  TMainState& state_;
  std::unique_ptr<TRVXSeek> seek_;
};

}  // namespace tolvane

/*
 * Lends a run's engine to the main state as a raw pointer, while the scope keeps ownership.
 */
#include "engine/CommandScope.h"

#include "engine/RVXSeek.h"
#include "host/Host.h"

namespace tolvane {

TCommandScope::TCommandScope(TMainState& state) : state_(state), seek_(std::make_unique<TRVXSeek>()) {
  state_.Busy = true;
  state_.Seek = seek_.get();
  Host().UpdateCommands(true);
}

TCommandScope::~TCommandScope() {
  // Cleared first, so the state never points at a destroyed engine.
  state_.Seek = nullptr;
  seek_.reset();
  state_.Busy = false;
  Host().UpdateCommands(false);
}

}  // namespace tolvane

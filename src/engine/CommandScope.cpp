#include "engine/CommandScope.h"

#include "engine/RVXSeek.h"
#include "host/Host.h"
#include "platform/DosFs.h"

namespace tolvane {

TCommandScope::TCommandScope(TMainState& state) : state_(state), seek_(std::make_unique<TRVXSeek>()) {
  state_.Busy = true;
  state_.Seek = seek_.get();
  Host().UpdateCommands(true);
}

TCommandScope::~TCommandScope() {
  // What the run changed on disk image drives goes into their images now (the command line also
  // does this after its command; a second time finds nothing left to write).
  if (!dos::CommitImages()) Host().AppendMessage(dos::LastErrorText());
  state_.Seek = nullptr;
  seek_.reset();
  state_.Busy = false;
  Host().UpdateCommands(false);
}

}  // namespace tolvane

/*
 * Keeps the program's one instance sink as a bare pointer and turns outcomes into fixed words.
 */
#include "host/InstanceSink.h"

namespace tolvane {

namespace {
IInstanceSink* installed = nullptr;
}

IInstanceSink* InstanceSink() { return installed; }
// Takes no ownership: the sink must stay alive while installed, and null removes it.
void SetInstanceSink(IInstanceSink* sink) { installed = sink; }

// The views point to string literals, so they never expire.
std::string_view OutcomeName(TInstanceOutcome outcome) {
  switch (outcome) {
    case TInstanceOutcome::Found: return "found";
    case TInstanceOutcome::Fixed: return "fixed";
    case TInstanceOutcome::Skipped: return "skipped";
    case TInstanceOutcome::WouldFix: return "would fix";
    case TInstanceOutcome::Restored: return "restored";
    case TInstanceOutcome::AlreadyRestored: return "already restored";
    case TInstanceOutcome::NothingToRestore: return "nothing to restore";
  }
  return "";
}

}  // namespace tolvane

#include "host/PaneRecorder.h"

namespace tolvane {

// The base takes the host installed now before guard_ installs this recorder in its place.
TPaneRecorder::TPaneRecorder() : TForwardingHost(Host()), guard_(*this), keep_(WantsResultLines()) {}

TPaneRecorder::~TPaneRecorder() = default;

void TPaneRecorder::AppendMessage(std::string_view line) {
  if (keep_) lines_.emplace_back(line);
  TForwardingHost::AppendMessage(line);
}

void TPaneRecorder::ClearMessages() {
  lines_.clear();
  TForwardingHost::ClearMessages();
}

}  // namespace tolvane

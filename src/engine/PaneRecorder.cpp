#include "engine/PaneRecorder.h"

namespace tolvane {

// shown_ is bound before guard_ installs this recorder, so it is the host of the caller.
TPaneRecorder::TPaneRecorder() : shown_(Host()), guard_(*this) {}

TPaneRecorder::~TPaneRecorder() = default;

void TPaneRecorder::AppendMessage(std::string_view line) {
  lines_.emplace_back(line);
  shown_.AppendMessage(line);
}

void TPaneRecorder::ClearMessages() {
  lines_.clear();
  shown_.ClearMessages();
}

}  // namespace tolvane

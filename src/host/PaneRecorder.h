#pragma once
// Keeps the message pane's lines of a run for its result window, while every call goes on to
// the host that shows the run. Installed for the length of one command.
#include <string>
#include <vector>

#include "host/ForwardingHost.h"

namespace tolvane {

class TPaneRecorder : public TForwardingHost {
 public:
  // Forwards to the host installed now and installs itself in its place until destroyed.
  TPaneRecorder();
  ~TPaneRecorder() override;
  TPaneRecorder(const TPaneRecorder&) = delete;
  TPaneRecorder& operator=(const TPaneRecorder&) = delete;

  // The pane's lines since it was last cleared; none when the host shows no result window.
  const std::vector<std::string>& Lines() const { return lines_; }

  void AppendMessage(std::string_view line) override;
  void ClearMessages() override;

 private:
  THostGuard guard_;
  bool keep_;
  std::vector<std::string> lines_;
};

}  // namespace tolvane

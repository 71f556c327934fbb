#pragma once
// A temporary host folder as drive C: with the program in C:\TOLVANE, and a recording host that
// can choose Stop at a given round of pending events.
#include <string>
#include <string_view>

#include "host/Feedback.h"
#include "support/DosDrive.h"
#include "support/RecordingHost.h"

namespace tolvane::test {

// Chooses Stop while pending events run for the stopAt-th time (0: never), or the first time
// they run after the status line showed stopAfterStatus.
class TStoppingHost : public TRecordingHost {
 public:
  int stopAt = 0;
  std::string stopAfterStatus;
  void ProcessMessages() override {
    TRecordingHost::ProcessMessages();
    const bool statusSeen = !stopAfterStatus.empty() && !status.empty() && status.back() == stopAfterStatus;
    if (processed == stopAt || statusSeen) UserStop();
  }
};

class EngineDrive : public DosDrive {
 protected:
  // A file of size bytes of 0x90 below the drive.
  void FileOfSize(std::string_view relative, std::size_t size) const { File(relative, std::string(size, '\x90')); }

  TStoppingHost host;
  THostGuard guard{host};
};

}  // namespace tolvane::test

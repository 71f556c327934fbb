#pragma once
// A temporary host folder as drive C: with the program in C:\TOLVANE, and a recording host that
// can choose Stop at a given round of pending events.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "host/Feedback.h"
#include "platform/DosFs.h"
#include "settings/MainState.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"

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

class EngineDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(drive.path() / "TOLVANE");
    dos::SetProgramHostPath((drive.path() / "TOLVANE" / "tolvane").string());
    dos::ResetDrives((drive.path() / "TOLVANE").string());
    dos::SetCurrentDir("C:\\");
    ResetHomepath();
    StopFlag.store(false);
  }
  void TearDown() override {
    dos::ClearFaults();
    ResetHomepath();
    StopFlag.store(false);
  }

  // Writes a file of the given bytes (or of size bytes of 0x90) below the drive.
  void File(std::string_view relative, std::string_view bytes) const { drive.Write(relative, bytes); }
  void FileOfSize(std::string_view relative, std::size_t size) const { File(relative, std::string(size, '\x90')); }
  std::string Read(std::string_view relative) const { return drive.Read(relative); }
  std::filesystem::path HostPath(std::string_view relative) const { return drive.path() / std::string(relative); }

  TTempDir drive;
  TStoppingHost host;
  THostGuard guard{host};
};

}  // namespace tolvane::test

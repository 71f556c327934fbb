#pragma once
// A temporary host folder as drive C: with the program in C:\TOLVANE, for tests that drive the
// DOS view in-process. Every test starts with the current folder C:\, a fresh home and no Stop
// pending, and leaves no injected fault behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "host/Feedback.h"
#include "platform/DosFs.h"
#include "settings/MainState.h"
#include "support/TempDir.h"

namespace tolvane::test {

class DosDrive : public ::testing::Test {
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

  std::filesystem::path HostPath(std::string_view relative) const { return drive.path() / std::string(relative); }
  // Writes a file of the given bytes below the drive, creating its folders.
  void File(std::string_view relative, std::string_view bytes) const { drive.Write(relative, bytes); }
  std::string Read(std::string_view relative) const { return drive.Read(relative); }

  TTempDir drive;
};

}  // namespace tolvane::test

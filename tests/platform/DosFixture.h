#pragma once
// A temporary host folder as drive C:, with the program in C:\TOLVANE.
#include <gtest/gtest.h>

#include "platform/DosFs.h"
#include "settings/MainState.h"
#include "support/TempDir.h"

namespace tolvane::test {

class DosFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(drive.path() / "TOLVANE");
    dos::SetProgramHostPath((drive.path() / "TOLVANE" / "tolvane").string());
    dos::ResetDrives((drive.path() / "TOLVANE").string());
    dos::SetCurrentDir("C:\\");
    ResetHomepath();
  }
  void TearDown() override {
    dos::ClearFaults();
    ResetHomepath();
  }
  std::string Host(std::string_view relative) const { return (drive.path() / std::string(relative)).string(); }

  TTempDir drive;
};

}  // namespace tolvane::test

// tolvane scan and deep-scan --jobs through the built program: any number of jobs prints the
// same lines and writes the same log as one; a number below one is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ScanFixture.h"
#include "support/ProgramDrive.h"

namespace tolvane {
namespace {

using test::Bytes;
using test::kMatch;

class ScanJobsCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive.Drive().Write("TOLVANE/Pattern.RVX", test::kPatterns);
    drive.Drive().Write("TOLVANE/Search.RVX", test::kPatterns);
    for (int f = 0; f < 24; ++f) {
      std::vector<std::pair<std::size_t, std::string_view>> pieces;
      for (std::size_t at = 7 * f; at + 4 < 20000u * (f % 5); at += 997 + 31 * f) pieces.emplace_back(at, kMatch);
      drive.Drive().Write("APP/D" + std::to_string(f % 3) + "/F" + std::to_string(f) + ".EXE",
                          Bytes(20000u * (f % 5) + 8, pieces));
    }
  }
  // The printed lines and the log of one run, on a fresh log.
  std::pair<std::string, std::string> Run(std::vector<std::string> args) {
    std::filesystem::remove(drive.Drive().path() / "TOLVANE" / "RVXFind.Log");
    const auto run = drive.Run(args);
    EXPECT_EQ(run.code, 0) << run.err;
    return {run.out, drive.Drive().Read("TOLVANE/RVXFind.Log")};
  }

  test::TProgramDrive drive;
};

TEST_F(ScanJobsCommandTest, AnyNumberOfJobsPrintsAndLogsTheSameAsOne) {
  for (const char* command : {"scan", "deep-scan"}) {
    SCOPED_TRACE(command);
    const auto one = Run({command, "C:\\APP", "--jobs", "1"});
    EXPECT_GT(one.first.size(), 2000u);  // many instances
    for (const char* jobs : {"2", "3", "4", "64"}) EXPECT_EQ(Run({command, "C:\\APP", "--jobs", jobs}), one) << jobs;
    EXPECT_EQ(Run({command, "C:\\APP"}), one);  // the default: one per core
  }
}

TEST_F(ScanJobsCommandTest, FewerThanOneJobIsRefused) {
  const auto run = drive.Run({"scan", "C:\\APP", "--jobs", "0"});
  EXPECT_NE(run.code, 0);
  EXPECT_NE(run.err.find("--jobs"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace tolvane

// Faults on the indirect route: a running program cannot be written, so Fix patches a copy
// (.~2?) beside it and adds a COPY line to COPYFILE.BAT. Whatever fails, the program stays as it
// was, every backup is whole, every COPY line names a copy that exists, and after Undo every copy
// equals the program: running COPYFILE.BAT then would put back only logged changes.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>

#include "FaultSweep.h"
#include "ReliabilityDrive.h"
#include "support/BusyProgram.h"
#include "text/TextFile.h"

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;

class IndirectSweepTest : public ReliabilityDrive, public ::testing::WithParamInterface<TFaultKind> {
 protected:
  void SetUp() override {
    ReliabilityDrive::SetUp();
    program_ = drive.path() / "BUSY" / "RUN.EXE";
    fs::create_directories(program_.parent_path());
    original_ = ReadHostFile("/bin/sleep") + WithInstances(2000, {100, 1200});
    WriteHostFile(program_, original_);
    fs::permissions(program_, fs::perms(0755));
    busy_.emplace(program_);
    state.EditDir = "C:\\BUSY";
  }
  void TearDown() override {
    busy_.reset();
    ReliabilityDrive::TearDown();
  }

  void Reset() const {
    for (const auto& item : fs::directory_iterator(program_.parent_path()))
      if (item.path() != program_) fs::remove(item.path());
    std::error_code ec;
    fs::remove(drive.path() / "TOLVANE" / "RVXFind.Log", ec);
    fs::remove(drive.path() / "TOLVANE" / "COPYFILE.BAT", ec);
  }
  std::vector<fs::path> Beside(std::string_view tag) const {
    std::vector<fs::path> found;
    for (const auto& item : fs::directory_iterator(program_.parent_path()))
      if (item.path().filename().string().rfind("RUN" + std::string(tag), 0) == 0) found.push_back(item.path());
    return found;
  }

  fs::path program_;
  std::string original_;
  std::optional<TBusyProgram> busy_;  // the program runs: it refuses writing
};

TEST_P(IndirectSweepTest, TheProgramItsCopiesAndTheBatchLinesStayConsistent) {
  ASSERT_TRUE(busy_->Running());
  // Without a fault the route is taken: one COPY line, a patched copy, the program untouched.
  Reset();
  host.modAnswers = {TModAnswer::Modify};
  ASSERT_FALSE(RunFix().failed);
  ASSERT_EQ(BusyProgramCopies().size(), 1u);
  ASSERT_NE(ReadHostFile(BusyProgramCopies()[0]), original_);
  ASSERT_EQ(ReadHostFile(program_), original_);
  const int points = Sweep(GetParam(), [this](TFaultPoint& point) {
    Reset();
    host.modAnswers = {TModAnswer::Modify, TModAnswer::Modify, TModAnswer::Modify};
    point.Arm();
    const TOutcome fix = RunFix();
    point.Disarm();
    if (fix.failed) {
      EXPECT_TRUE(IsSystemMessage(fix.message)) << fix.message;
    }
    EXPECT_EQ(ReadHostFile(program_), original_);
    for (const fs::path& backup : Beside("._2")) EXPECT_EQ(ReadHostFile(backup), original_) << backup;
    const std::vector<fs::path> named = BusyProgramCopies();
    for (const fs::path& copy : named) EXPECT_TRUE(fs::exists(copy)) << copy;
    // No copy is left that no line puts in place (a batch line that could not be written).
    for (const fs::path& copy : Beside(".~2"))
      EXPECT_NE(std::find(named.begin(), named.end(), copy), named.end()) << copy << ": " << fix.message;

    const TOutcome undo = RunUndo();
    if (fs::exists(drive.path() / "TOLVANE" / "RVXFind.Log")) {
      EXPECT_FALSE(undo.failed) << undo.message;
    }
    for (const fs::path& copy : Beside(".~2"))
      EXPECT_EQ(ReadHostFile(copy), original_) << copy << " after the fix run ended with: " << fix.message;
  });
  EXPECT_GT(points, 0);
  std::printf("[ figures  ] fix through a copy, %s faults: %d points passed\n", GetParam().name, points);
}

INSTANTIATE_TEST_SUITE_P(Ops, IndirectSweepTest, ::testing::ValuesIn(kFaultKinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvane::test

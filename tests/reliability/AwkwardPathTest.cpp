// Names that the head line of a log entry makes awkward: commas, " at " in any case, the name's
// own ", (", blanks, "%", and paths up to the longest a DOS path may be (the head line holds
// them whole). Each file a Fix changes comes back with Undo, and no fix is refused for its path.
#include <algorithm>

#include "ReliabilityDrive.h"
#include "text/Format.h"

namespace tolvane::test {
namespace {

// One instance at offset 40: its window starts at 8, so the head line reads
// "Find In <path> at 8, (SUB1900)", 24 characters beside the path: over 253 from 230 on.
constexpr std::size_t kOverAShortLine = 253 - 24 + 1;

// A relative host path below C:\T whose DOS path C:\T\... has the given length.
std::string OfDosLength(std::size_t length) {
  const std::size_t folder = length - std::string("C:\\T\\").size() - std::string("\\F.EXE").size();
  return std::string(folder, 'L') + "/F.EXE";
}

class AwkwardPathTest : public ReliabilityDrive {};

TEST_F(AwkwardPathTest, EveryFixedFileComesBackOrWasRefusedWithAPaneLine) {
  struct TCase {
    std::string relative;
    bool fixed;
  } cases[] = {
      {"A,B.EXE", true},
      {"X at Y.EXE", true},
      {"X AT Y.EXE", true},
      {"Q at 5, (R).EXE", true},
      {"ONE, (TWO) at 7, (3).EXE", true},
      {"SUB at 1, (X)/IN, HERE.EXE", true},
      {"B  LANKS  .EXE", true},  // a blank first DOS cannot name: such a file is left out
      {"100% at 50%.EXE", true},
      {OfDosLength(kOverAShortLine - 1), true},
      {OfDosLength(kOverAShortLine), true},
      {OfDosLength(255), true},
  };
  for (const TCase& c : cases) AddFile(c.relative, WithInstances(200, {40}));
  // A log that is already there keeps being read, with its ordinary entries.
  ASSERT_FALSE(RunFix().failed);
  for (const TCase& c : cases) {
    std::string dosPath = "C:\\T\\" + c.relative;
    std::replace(dosPath.begin(), dosPath.end(), '/', '\\');
    // Pane lines are cut at 255 characters like every text.
    const std::string refusal =
        ("not fixed, the fix log can not name the whole path of file \"" + dosPath + "\"").substr(0, 255);
    const bool refused = std::count(host.messages.begin(), host.messages.end(), refusal) == 1;
    EXPECT_EQ(refused, !c.fixed) << dosPath.size() << " " << c.relative;
    EXPECT_EQ(Read(c.relative) != originals[c.relative], c.fixed) << c.relative;
  }
  const TOutcome undo = RunUndo();
  ASSERT_FALSE(undo.failed) << undo.message;
  EXPECT_EQ(Unrestorable(false), "");
  // A Scan over the same files logs the long paths too, and Undo still reads the log.
  ASSERT_FALSE(RunScan().failed);
  EXPECT_FALSE(RunUndo().failed);
}

}  // namespace
}  // namespace tolvane::test

// Records whose replacement their own match string finds again, and the loader's warning that
// names them.
#include <gtest/gtest.h>

#include "PatternFileFixture.h"
#include "patterns/PatternFile.h"
#include "patterns/SelfMatch.h"

namespace tolvane::test {
namespace {

TEST(SelfMatch, ARecordIsJudgedByWhatItsFixLeaves) {
  struct TCase {
    const char* match;
    const char* repl;
    bool again;
  } cases[] = {
      {"B4 2A CD 21", "B4 2A CD 22", false},  // the fix leaves bytes the record does not find
      {"B4 [2A 2B]", "B4 2B", true},          // the fixed byte is one of the choices
      {"3C ?? 74", "3C 00 74", true},         // any byte: also the one written
      {"%1 %1 75", "%1 %1 EB", false},        // the changed byte is a literal that differs
      {"80 %1 64", "80 %1 65", false},
      {"3C 5A ??", "3C 5A ??", false},  // writes back what it found: only reports
      {"3C 5A", "3C 5A", false},
      {"3C 5A 77", "?? ?? ??", false},   // keeps every byte
      {"3C *04 5A", "3C 00 5A", false},  // gaps are not judged
  };
  for (const TCase& c : cases) {
    TMMatch record;
    ParseMatch(record, c.match);
    ParseRepl(record, c.repl);
    EXPECT_EQ(FindsItsOwnReplacement(record), c.again) << c.match << " -> " << c.repl;
  }
}

using SelfMatchLoadTest = PatternFileFixture;

TEST_F(SelfMatchLoadTest, TheLoaderWarnsByNameAndStillLoads) {
  const std::string path = WritePatternFile(
      "P.RVX", CrLf({"@ S1", "B4", "# AGAIN", "B4 [2A 2B]", "B4 2B", "# ONCE", "B4 2A CD 21", "B4 2A CD 22"}));
  TRVXSeek seek;
  EXPECT_EQ(LoadPatterns(seek, path), 2);
  EXPECT_EQ(host.messages, (std::vector<std::string>{"Warning: pattern record AGAIN finds its own replacement again, "
                                                     "so a file it fixed still shows the instance"}));
}

}  // namespace
}  // namespace tolvane::test

// The words the shell's completion reads from the program (--list-words): each option with the
// kind of value it takes. A flag called "value" made the completion take the next word for its
// value ("tolvane --verbose fix <Tab>" saw no command).
#include <gtest/gtest.h>

#include <string>

#include "support/ProgramRun.h"

namespace tolvane::test {
namespace {

TEST(CompletionWordsTest, EachOptionHasTheKindOfValueItTakes) {
  const auto words = RunProgram(TOLVANE_CLI, {"--list-words"});
  ASSERT_EQ(words.code, 0) << words.err;
  const char* const expected[] = {
      "-\t--help\tflag",      "-\t--verbose\tflag",   "-\t--drive\tdrive", "-\tfix\tcommand",
      "fix\t--yes-all\tflag", "fix\t--dry-run\tflag", "fix\t--log\tpath",  "fix\t--log-answer\tchoices yes|no|cancel",
      "fix\t<target>\tpath",  "scan\t--jobs\tvalue",
  };
  for (const char* line : expected)
    EXPECT_NE(words.out.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << words.out;
}

}  // namespace
}  // namespace tolvane::test

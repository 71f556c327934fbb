// What a killed run left at the end of the log or COPYFILE.BAT is cut back (or closed) when the
// next run opens the file, so the next run's first line never joins it.
#include <gtest/gtest.h>

#include <string>

#include "fixlog/OutputSlot.h"
#include "fixlog/OutputTail.h"
#include "platform/DosFs.h"
#include "support/TempDir.h"

namespace tolvane {
namespace {

using test::TTempDir;

const std::string kWhole = "Find In C:\\A.EXE at 0, (R)\r\n2D 6C 07 \r\nRepl With \r\n2D D0 07 \r\n\r\n";
const std::string kNext = "Find In C:\\B.EXE at 4, (R)\r\n2D 6C 07 \r\n";

class OutputTailTest : public ::testing::Test {
 protected:
  void SetUp() override { dos::MapDrive('C', drive.str()); }
  void TearDown() override { CloseOutput(LogSlot); }

  // The file after it was opened, repaired and given one more line.
  std::string Reopened(const std::string& contents, void (*repair)(TOutputSlot&)) {
    drive.Write("F.TXT", contents);
    OpenOutput(LogSlot, "C:\\F.TXT");
    repair(LogSlot);
    WriteLine(LogSlot, "next");
    CloseOutput(LogSlot);
    return drive.Read("F.TXT");
  }
  TTempDir drive;
};

TEST_F(OutputTailTest, ALogIsCutBackToItsLastWholeEntry) {
  struct TCase {
    const char* what;
    std::string contents, kept;
  } cases[] = {
      {"an empty log", "", ""},
      {"whole entries", kWhole + kWhole, kWhole + kWhole},
      {"blank lines after the last entry", kWhole + "\r\n\r\n", kWhole + "\r\n\r\n"},
      {"a head line cut short", kWhole + "Find In C:\\B.E", kWhole},
      {"a head line's first letters", kWhole + "Fin", kWhole},
      {"a head line and part of its dump", kWhole + kNext.substr(0, kNext.size() - 5), kWhole},
      {"an entry up to its after-dump", kWhole + kNext + "Repl With \r\n2D D0", kWhole},
      {"an entry without its empty line", kWhole + kNext + "Repl With \r\n2D D0 07 \r\n", kWhole},
      {"a half line end of the empty line", kWhole + kNext + "\r", kWhole},
      {"the only entry cut short", kNext, ""},
      {"blank lines, then an entry cut short", "\r\n\r\n" + kNext, "\r\n\r\n"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Reopened(c.contents, CutPartialEntry), c.kept + "next\r\n") << c.what;
}

TEST_F(OutputTailTest, AnEndThatIsNoEntryIsClosedNotCut) {
  EXPECT_EQ(Reopened(kWhole + "my own note", CutPartialEntry), kWhole + "my own note\r\n\r\nnext\r\n");
  EXPECT_EQ(Reopened(kWhole + "my own note\r\n", CutPartialEntry), kWhole + "my own note\r\n\r\nnext\r\n");
  // Far more than an entry without an empty line: not ours either.
  const std::string big(100 * 1024, 'x');
  EXPECT_EQ(Reopened(kWhole + big, CutPartialEntry), kWhole + big + "\r\n\r\nnext\r\n");
}

TEST_F(OutputTailTest, ABatchLineWithoutItsLineEndIsCutBack) {
  const std::string line = "COPY C:\\A.~20 C:\\A.EXE\r\n";
  EXPECT_EQ(Reopened(line + "COPY C:\\B.~2", CutPartialLine), line + "next\r\n");
  EXPECT_EQ(Reopened(line + line, CutPartialLine), line + line + "next\r\n");
  EXPECT_EQ(Reopened("COPY C:\\B", CutPartialLine), "next\r\n");
  EXPECT_EQ(Reopened(line + "COPY C:\\B.~20 C:\\B.EXE\r", CutPartialLine), line + "next\r\n");
}

}  // namespace
}  // namespace tolvane

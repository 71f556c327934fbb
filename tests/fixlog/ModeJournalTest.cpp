// What the journal of modes puts back after a killed run: the noted mode and time, except that a
// file a COPY line of COPYFILE.BAT is to replace keeps its write permission (DOS copies onto no
// read-only file), and only when the batch file holds the very line the journal names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <string>

#include "fixlog/ModeJournal.h"
#include "support/DosDrive.h"
#include "support/RecordingHost.h"

namespace tolvane::test {
namespace {

constexpr std::string_view kLine = "COPY C:\\BUSY\\RUN.~21 C:\\BUSY\\RUN.EXE";

struct TJournalCase {
  const char* label;
  bool mark;          // the journal ties the note to kLine
  bool markWhole;     // ... with its line end (a kill may cut it)
  const char* batch;  // COPYFILE.BAT's contents; nullptr: there is none
  mode_t expected;
};

class ModeJournalRecovery : public DosDrive, public ::testing::WithParamInterface<TJournalCase> {
 protected:
  TRecordingHost host;
  THostGuard guard{host};
};

TEST_P(ModeJournalRecovery, PutsBackWhatTheRunWouldHaveLeft) {
  const TJournalCase& c = GetParam();
  File("BUSY/RUN.EXE", "program");
  const std::string file = (drive.path() / "BUSY" / "RUN.EXE").string();
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  // As the killed run left it: made writable and dated now; noted read-only and dated 1999.
  ASSERT_EQ(chmod(file.c_str(), 0755), 0);
  std::string journal =
      std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + " 555 915192000 5 C:\\BUSY\\RUN.EXE\r\n";
  if (c.mark) journal += "COPYFILE\tC:\\TOLVANE\\COPYFILE.BAT\t" + std::string(kLine) + (c.markWhole ? "\r\n" : "");
  File("TOLVANE/FIXMODES.JNL", journal);
  if (c.batch != nullptr) File("TOLVANE/COPYFILE.BAT", c.batch);

  TModeJournal modes;
  modes.OpenAndRecover("C:\\TOLVANE\\FIXMODES.JNL");
  modes.Close();
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, c.expected) << c.label;
  EXPECT_EQ(st.st_mtim.tv_sec, 915192000) << c.label;
  EXPECT_EQ(st.st_mtim.tv_nsec, 5) << c.label;
  EXPECT_EQ(Read("TOLVANE/FIXMODES.JNL"), "") << c.label;
  ASSERT_EQ(host.messages.size(), 1u) << c.label;
  EXPECT_EQ(host.messages[0].rfind(c.expected == 0755 ? "Time of \"C:\\BUSY\\RUN.EXE\" put back, the file kept writable"
                                                      : "Mode and time of \"C:\\BUSY\\RUN.EXE\" put back",
                                   0),
            0u)
      << host.messages[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModeJournalRecovery,
    ::testing::Values(TJournalCase{"a note alone", false, false, nullptr, 0555},
                      TJournalCase{"the batch file holds the line", true, true,
                                   "COPY C:\\A\\X.~20 C:\\A\\X.EXE\r\nCOPY C:\\BUSY\\RUN.~21 C:\\BUSY\\RUN.EXE\r\n",
                                   0755},
                      TJournalCase{"the batch file holds an older copy's line only", true, true,
                                   "COPY C:\\BUSY\\RUN.~20 C:\\BUSY\\RUN.EXE\r\n", 0555},
                      TJournalCase{"no batch file", true, true, nullptr, 0555},
                      TJournalCase{"the mark cut short by the kill", true, false,
                                   "COPY C:\\BUSY\\RUN.~21 C:\\BUSY\\RUN.EXE\r\n", 0555}),
    [](const auto& info) {
      std::string name;
      for (char ch : std::string(info.param.label)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

}  // namespace
}  // namespace tolvane::test

// Wrong inputs on the command line, one table: each gives its message on standard error and its
// exit code (2 an error, 64 a wrong argument), and nothing is walked or written: no log, no
// Config.sys change, no file touched.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/ProgramDrive.h"

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;

// Runs the built program once for each row of a table of bad command lines and checks the exit
// code, a piece of standard error and that the drive is unchanged. The rows share one drive, so
// Snapshot is taken once, after the last setup write, and compared after each run. A row that did
// write something would therefore also fail the rows after it.
const std::string kPatterns = "@ S1\r\nCD 21\r\n# GETDATE 1\r\nB4 2A CD 21\r\nB4 2A CD 22\r\n";
const std::string kHit = "\x90\x90\xB4\x2A\xCD\x21\x90\x90";

// Every file below the drive with its size and time: what "nothing written" compares.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> Snapshot(const fs::path& root) {
  std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> files;
  // Directories and the FIFO are passed over, as they have no file size to compare. The order in
  // which the iterator delivers entries is unspecified, but the map sorts them by path, so two
  // snapshots compare equal regardless.
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files[entry.path().string()] = {entry.file_size(), entry.last_write_time()};
  return files;
}

TEST(WrongInputsTest, EachSaysWhatAndWhereWithItsCodeAndWritesNothing) {
  TProgramDrive drive;
  const fs::path root = drive.Drive().path();
  drive.Drive().Write("TOLVANE/Pattern.RVX", kPatterns);
  drive.Drive().Write("TOLVANE/BAD.RVX", "@ S1\r\nCD 21\r\n# GETDATE abc\r\nB4 2A CD 21\r\nB4 2A CD 22\r\n");
  drive.Drive().Write("APP/A.EXE", kHit);
  // Opening a FIFO for reading normally blocks until a writer comes, so a program that tried to
  // search this one would hang and not fail.
  ASSERT_EQ(mkfifo((root / "APP" / "PIPE.EXE").c_str(), 0600), 0);
  // The target that exists stands first, so a program that searched while still checking the list
  // would give itself away in the output.
  drive.Drive().Write("LIST.TXT", "C:\\APP\\A.EXE\nC:\\APP\\GONE.EXE\n");
  const std::string host = root.string();
  struct TCase {
    std::vector<std::string> args;
    int code;
    std::string err;  // stands in standard error
  };
  // Messages repeat a target as it was typed, in DOS or host form, which is why host is joined
  // into both the arguments and the expected text. The expected text may be just a part, such as
  // the option's name.
  const TCase cases[] = {
      {{"scan", "C:\\NOPE\\"}, 2, "Target C:\\NOPE\\: Path not found."},
      {{"scan", "C:\\APP", "C:\\NOPE\\*.EXE"}, 2, "Target C:\\NOPE\\*.EXE: Path not found."},  // before any walk
      {{"scan", host + "/nonexist"}, 2, "Target " + host + "/nonexist: File not found."},
      {{"scan", "/usr/nonexist"}, 2, "Target /usr/nonexist: File not found."},
      {{"fix", "--yes-all", "C:\\APP\\GONE.EXE"}, 2, "Target C:\\APP\\GONE.EXE: File not found."},
      {{"scan", "Q:\\GAMES"}, 2, "Target Q:\\GAMES: Invalid drive."},
      {{"scan", "C:\\APP\\PIPE.EXE"}, 2, "Target C:\\APP\\PIPE.EXE: Link or special file."},
      {{"scan", host + "/APP/a\\b"}, 2, host + "/APP/a\\b: the name \"a\\b\" cannot be part of a DOS path."},
      {{"scan", "--files-from", host + "/LIST.TXT"}, 2, "Target C:\\APP\\GONE.EXE: File not found."},
      {{"scan", "--files-from", host + "/NO.TXT"}, 2, "--files-from " + host + "/NO.TXT: No such file or directory."},
      {{"scan", "C:\\APP", "--patterns", "C:\\TOLVANE\\BAD.RVX"},
       2,
       "C:\\TOLVANE\\BAD.RVX, line 3: 'abc' is not a valid integer value."},
      {{"scan", "C:\\APP", "--log", "/nonexistent-dir/x.log"},
       2,
       "Log File /nonexistent-dir/x.log can not be written: No such file or directory."},
      {{"scan", "C:\\APP", "--log", "C:\\TOLVANE\\Pattern.RVX"},
       2,
       "Log File C:\\TOLVANE\\Pattern.RVX is a file of the program (a pattern or help file)"},
      {{"fix", "--yes-all", "C:\\APP", "--log", host + "/TOLVANE/tolvane"},
       2,
       "Log File " + host + "/TOLVANE/tolvane names a program"},
      {{"scan", "C:\\APP", "--log", "C:\\APP"}, 2, "Log File C:\\APP can not be written: Is a directory."},
      {{"set-range", "abc"}, 64, "'abc' is not a valid integer value."},
      {{"set-range", "50"}, 64, "Error! Starting year must between 100-9900."},
      {{"show", "C:\\APP\\A.EXE", "zz"}, 64, "'zz' is not a valid offset."},
      {{"scan", "--jobs", "0"}, 64, "--jobs"},
      {{"scan", "--no-such-option"}, 64, "--no-such-option"},
      {{"fix", "C:\\APP", "--log", "-"}, 64, "fix keeps a fix log for Undo"},
  };
  // Must come after all the writes above, or the first comparison would find the test's own files.
  const auto before = Snapshot(root);
  for (const TCase& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), {"--drive", "C=" + host});
    const TProgramRun run = drive.Run(args);
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(run.code, c.code) << run.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << "want: " << c.err << "\ngot: " << run.err;
    // Nothing was walked: no command line, no count line, no summary.
    EXPECT_EQ(run.out.find("File(s)"), std::string::npos) << run.out;
    // Equal sizes and times for the same set of paths: a new, removed or rewritten file shows
    // here.
    EXPECT_EQ(Snapshot(root), before);
    EXPECT_FALSE(fs::exists(root / "TOLVANE" / "RVXFind.Log"));
  }
}

}  // namespace
}  // namespace tolvane::test

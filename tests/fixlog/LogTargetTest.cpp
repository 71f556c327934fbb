// A log target is checked before a run: a place this user cannot write, a file of the program or
// a program is refused with a message that names the log as typed; an ordinary log is taken.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "fixlog/LogTarget.h"
#include "platform/DosFs.h"
#include "support/TempDir.h"
#include "text/Errors.h"

namespace tolvane {
namespace {

TEST(LogTarget, RefusesWhatARunMustNotAppendToAndTakesALog) {
  const test::TTempDir drive;
  dos::MapDrive('C', drive.str());
  drive.Write("TOLVANE/tolvane",
              "\x7f"
              "ELF....");
  drive.Write("TOLVANE/Pattern.RVX", "pattern\r\n");
  drive.Write("TOLVANE/TOLV2000.HLP", "<html>");
  drive.Write("TOLVANE/RVXFind.Log", "");
  drive.Write("GAMES/PLAY.DAT", "MZ\x90\x00 a program by its bytes");
  drive.Write("GAMES/OLD.LOG", "Find In C:\\A.EXE at 0, (R)\r\n2D \r\n\r\n");
  drive.Write("GAMES/NOTES.LOG", "my notes\r\n");
  drive.Write("LOCKED/KEEP.LOG", "");
  drive.Write("RO/X", "");
  std::filesystem::create_directories(drive.path() / "GAMES" / "FOLDER.LOG");
  chmod((drive.path() / "LOCKED" / "KEEP.LOG").c_str(), 0444);
  chmod((drive.path() / "RO").c_str(), 0555);
  dos::SetProgramHostPath((drive.path() / "TOLVANE" / "tolvane").string());
  const bool root = geteuid() == 0;

  struct TCase {
    const char* log;
    const char* refusedFor;  // a part of the message; nullptr: taken
  } cases[] = {
      {"C:\\TOLVANE\\RVXFind.Log", nullptr},
      {"C:\\GAMES\\NEW.LOG", nullptr},
      {"C:\\GAMES\\OLD.LOG", nullptr},
      {"C:\\NOWHERE\\NEW.LOG", "can not be written: No such file or directory"},
      {"C:\\GAMES\\FOLDER.LOG", "can not be written: Is a directory"},
      {"C:\\LOCKED\\KEEP.LOG", "can not be written: Permission denied"},
      {"C:\\RO\\NEW.LOG", root ? nullptr : "can not be written: Permission denied"},
      {"Q:\\NEW.LOG", "can not be written"},
      {"C:\\TOLVANE\\PATTERN.RVX", "a file of the program"},
      {"C:\\TOLVANE\\Search.Sav", "a file of the program"},
      {"C:\\TOLVANE\\TOLV2000.HLP", "a file of the program"},
      {"C:\\TOLVANE\\TOLVANE", "names a program"},
      {"C:\\GAMES\\NEW.EXE", "names a program"},
      {"C:\\GAMES\\COPYFILE.BAT", "names a program"},
      {"C:\\GAMES\\PLAY.DAT", "names a program"},
      {"C:\\GAMES\\NOTES.LOG", "would not read back at line 1"},
  };
  for (const TCase& c : cases) {
    const std::string problem = LogTargetProblem(c.log, std::string("typed:") + c.log);
    if (c.refusedFor == nullptr) {
      EXPECT_EQ(problem, "") << c.log;
      continue;
    }
    EXPECT_NE(problem.find(c.refusedFor), std::string::npos) << c.log << ": " << problem;
    EXPECT_NE(problem.find(std::string("typed:") + c.log), std::string::npos) << problem;
  }
  // A pattern file elsewhere is only a file.
  EXPECT_EQ(LogTargetProblem("C:\\GAMES\\MINE.RVX"), "");
  EXPECT_THROW(CheckLogTarget("C:\\GAMES\\NEW.EXE"), TUserException);
  EXPECT_NO_THROW(CheckLogTarget("C:\\GAMES\\NEW.LOG"));
  chmod((drive.path() / "RO").c_str(), 0755);
  dos::SetProgramHostPath(std::filesystem::read_symlink("/proc/self/exe").string());
}

}  // namespace
}  // namespace tolvane

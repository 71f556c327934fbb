// Which file an entry is for: on a host that tells X.COM from x.com, the file of the entry's own
// spelling; and a fix made in a copy counts for the file COPYFILE.BAT puts the copy over.
#include <gtest/gtest.h>

#include <string>

#include "LogText.h"
#include "UndoDrive.h"
#include "undo/UndoCommand.h"

namespace tolvane {
namespace {

using test::Entry;
using test::kContext;
using test::kFixed;
using test::kOriginal;

class UndoSpellingTest : public test::UndoDrive {
 protected:
  void SetUp() override {
    UndoDrive::SetUp();
    SetDefaults(state);
    state.EditDir = "C:\\APPS";
    state.EditFile = "*.*";
  }
  static std::string FixOf(const std::string& path) { return Entry(path, 0, kOriginal, kContext + "\xBB"); }
  TMainState state;
};

TEST_F(UndoSpellingTest, AnEntryIsForTheFileOfItsOwnSpellingWhenOneExists) {
  // The Fix changed X.COM; x.com, which holds the same bytes, it never touched.
  File("APPS/X.COM", kFixed);
  File("APPS/x.com", kFixed);
  File("APPS/y.com", kFixed);
  Log(FixOf("C:\\APPS\\X.COM") + FixOf("C:\\APPS\\Y.COM"));
  RunUndoCommand(state);
  EXPECT_EQ(Read("APPS/X.COM"), kOriginal);
  EXPECT_EQ(Read("APPS/x.com"), kFixed);
  EXPECT_EQ(Read("APPS/y.com"), kOriginal);  // no file is spelt Y.COM: the one of another case
}

TEST_F(UndoSpellingTest, AFixMadeInACopyIsUndoneInTheFileTheBatchFilePutItOver) {
  // COPYFILE.BAT ran: the programs hold the fixed copies, which stay beside them.
  for (const char* name : {"APPS/SYS.DLL", "APPS/SYS.~20", "APPS/MY APP.EXE", "APPS/MY APP.~20", "APPS/NOT.EXE"})
    File(name, kFixed);
  File("TOLVANE/COPYFILE.BAT",
       "COPY C:\\APPS\\SYS.~20 C:\\APPS\\SYS.DLL\r\nCOPY \"C:\\APPS\\MY APP.~20\" \"C:\\APPS\\MY APP.EXE\"\r\n");
  Log(FixOf("C:\\APPS\\SYS.~20") + FixOf("C:\\APPS\\MY APP.~20"));
  RunUndoCommand(state);
  EXPECT_EQ(Read("APPS/SYS.DLL"), kOriginal);
  EXPECT_EQ(Read("APPS/MY APP.EXE"), kOriginal);
  EXPECT_EQ(Read("APPS/SYS.~20"), kOriginal);
  EXPECT_EQ(Read("APPS/NOT.EXE"), kFixed);  // no line puts a copy over it
  EXPECT_NE(std::find(host.messages.begin(), host.messages.end(),
                      "File \"C:\\APPS\\SYS.DLL\" has been restored at position 16"),
            host.messages.end());
}

}  // namespace
}  // namespace tolvane

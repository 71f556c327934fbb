// The directory search: masks, attributes, name order, and what is never listed.
#include <sys/stat.h>

#include <functional>

#include "DosFixture.h"
#include "platform/SkippedEntries.h"

namespace tolvane::test {
namespace {

TEST(MaskTest, DosWildcardRules) {
  const struct {
    const char* mask;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.*", "README", true},
      {"*.*", "game.exe", true},
      {"*.*", ".hidden", true},
      {"*.EXE", "game.exe", true},
      {"*.EXE", "GAME.EXE.BAK", false},
      {"*.EXE", "a.b.exe", true},
      {"*.EXE", "exe", false},
      {"?.COM", "A.COM", true},
      {"?.COM", "AB.COM", false},
      {"?.COM", ".COM", false},
      {"GAME.*", "GAME", true},
      {"GAME.*", "game.dat", true},
      {"*.", "README", true},
      {"*.", "A.B", false},
      {"G*E.EXE", "GAME.EXE", true},
      {"G*E.EXE", "GAMES.EXE", false},
      {"*A*", "xyz", false},
      {"CONFIG.SYS", "Config.sys", true},
      {"T??L.*", "TOOL.COM", true},
      {"*", "anything.at.all", true},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::MatchesMask(c.mask, c.name), c.matches) << c.mask << " / " << c.name;
}

class FindFilesTest : public DosFixture {
 protected:
  void SetUp() override {
    DosFixture::SetUp();
    drive.Write("d/b.exe", "12345");
    drive.Write("d/A.EXE", "");
    drive.Write("d/c.com", "");
    drive.Write("d/readme", "");
    drive.Write("d/.secret.exe", "");
    drive.Write("d/sub/x", "");
    drive.Write("d/.hiddendir/x", "");
    drive.Write("d/real.exe", "");
    drive.Write("d/bad:name.exe", "");
    std::filesystem::create_symlink(Host("d/real.exe"), Host("d/link.exe"));
    std::filesystem::create_directory_symlink(Host("d/sub"), Host("d/linkdir"));
    mkfifo(Host("d/fifo.exe").c_str(), 0600);
  }

  std::vector<std::string> Names(std::string_view dirAndMask, std::uint8_t attrs) {
    std::vector<std::string> names;
    for (const auto& entry : dos::FindFiles(dirAndMask, attrs)) names.push_back(entry.Name);
    return names;
  }
};

TEST_F(FindFilesTest, MasksAndAttributesChooseTheEntriesInNameOrder) {
  using V = std::vector<std::string>;
  const std::uint8_t files = dos::faReadOnly | dos::faArchive;
  EXPECT_EQ(Names("C:\\D\\*.*", files), (V{"A.EXE", "b.exe", "c.com", "readme", "real.exe"}));
  EXPECT_EQ(Names("c:\\d\\*.EXE", files), (V{"A.EXE", "b.exe", "real.exe"}));
  EXPECT_EQ(Names("C:\\D\\?.*", files), (V{"A.EXE", "b.exe", "c.com"}));
  EXPECT_EQ(Names("C:\\D\\*.*", dos::faDirectory), (V{"A.EXE", "b.exe", "c.com", "readme", "real.exe", "sub"}));
  EXPECT_EQ(Names("C:\\D\\*.EXE", dos::faHidden), (V{".secret.exe", "A.EXE", "b.exe", "real.exe"}));
  EXPECT_EQ(Names("C:\\D\\*.*", dos::faAnyFile),
            (V{".hiddendir", ".secret.exe", "A.EXE", "b.exe", "c.com", "readme", "real.exe", "sub"}));
  EXPECT_EQ(Names("C:\\D\\B.EXE", files), (V{"b.exe"}));
}

TEST_F(FindFilesTest, EntriesCarryAttributesSizeAndTime) {
  const auto entries = dos::FindFiles("C:\\D\\*.*", dos::faAnyFile);
  auto find = [&](std::string_view name) {
    for (const auto& e : entries)
      if (e.Name == name) return e;
    ADD_FAILURE() << name;
    return dos::TFileEntry{};
  };
  EXPECT_EQ(find("b.exe").Size, 5);
  EXPECT_EQ(find("b.exe").Attr, dos::faArchive);
  EXPECT_EQ(find(".secret.exe").Attr, dos::faArchive | dos::faHidden);
  EXPECT_EQ(find("sub").Attr, dos::faDirectory);
  EXPECT_EQ(find(".hiddendir").Attr, dos::faDirectory | dos::faHidden);
  struct stat st;
  ASSERT_EQ(stat(Host("d/b.exe").c_str(), &st), 0);
  EXPECT_EQ(find("b.exe").HostTime.tv_nsec, st.st_mtim.tv_nsec);
  EXPECT_EQ(find("b.exe").Time, dos::PackDosTime(st.st_mtim));
}

TEST_F(FindFilesTest, NoMatchIsNoErrorAndAMissingFolderIs) {
  EXPECT_TRUE(dos::FindFiles("C:\\D\\*.ZIP", dos::faAnyFile).empty());
  EXPECT_EQ(dos::LastErrorCode(), 0);
  EXPECT_TRUE(dos::FindFiles("C:\\NOWHERE\\*.*", dos::faAnyFile).empty());
  EXPECT_NE(dos::LastErrorCode(), 0);
  EXPECT_TRUE(dos::FindFiles("C:\\D\\LINKDIR\\*.*", dos::faAnyFile).empty());
  EXPECT_NE(dos::LastErrorCode(), 0);
  EXPECT_TRUE(dos::FindFiles("C:\\D\\B.EXE\\*.*", dos::faAnyFile).empty());
  EXPECT_NE(dos::LastErrorCode(), 0);
}

TEST_F(FindFilesTest, DirectoriesAloneAreTheVisibleDirectoriesOfTheFullListing) {
  using V = std::vector<std::string>;
  auto directories = [](std::string_view path) {
    V names;
    for (const auto& entry : dos::FindDirectories(path)) {
      EXPECT_EQ(entry.Attr, dos::faDirectory) << entry.Name;
      names.push_back(entry.Name);
    }
    return names;
  };
  // Neither files, nor the hidden directory, nor the link to a directory.
  EXPECT_EQ(directories("C:\\D"), (V{"sub"}));
  EXPECT_EQ(directories("c:\\d\\"), (V{"sub"}));
  EXPECT_EQ(directories("C:\\"), (V{"TOLVANE", "d"}));
  EXPECT_TRUE(directories("C:\\D\\SUB").empty());
  EXPECT_EQ(dos::LastErrorCode(), 0);
  EXPECT_TRUE(directories("C:\\NOWHERE").empty());
  EXPECT_NE(dos::LastErrorCode(), 0);
  EXPECT_TRUE(directories("C:\\D\\LINKDIR").empty());
  EXPECT_NE(dos::LastErrorCode(), 0);
}

// What a listing leaves out is counted where a walk would have used it, each entry once.
TEST_F(FindFilesTest, LeftOutEntriesAreCountedByKindWhereTheWalkWouldHaveUsedThem) {
  // "C:\LONG\" is 8 characters: a name of 247 makes a DOS path of 255, one of 248 one too long.
  drive.Write("long/" + std::string(247, 'a'), "");
  drive.Write("long/" + std::string(248, 'b'), "");
  drive.Write("long/" + std::string(248, 'c') + "/x.exe", "");
  const std::uint8_t files = dos::faReadOnly | dos::faHidden | dos::faArchive;
  using R = dos::TSkipReason;
  const struct {
    const char* name;
    std::function<void()> list;
    std::vector<std::pair<R, std::string>> skipped;  // kind and host path below the drive
  } cases[] = {
      {"files: a link to a file, a FIFO, a name DOS cannot name; not the link to a directory",
       [] { dos::FindFiles("C:\\D\\*.*", files); },
       {{R::Link, "d/link.exe"}, {R::Special, "d/fifo.exe"}, {R::DosName, "d/bad:name.exe"}}},
      {"directories: the link to a directory alone", [] { dos::FindDirectories("C:\\D"); }, {{R::Link, "d/linkdir"}}},
      {"the mask chooses among the left-out too", [] { dos::FindFiles("C:\\D\\*.COM", files); }, {}},
      {"listed twice, counted once",
       [] {
         for (int pass = 0; pass < 2; ++pass) {
           dos::FindFiles("C:\\D\\F*.*", files);
           dos::FindDirectories("C:\\D");
         }
       },
       {{R::Special, "d/fifo.exe"}, {R::Link, "d/linkdir"}}},
      {"a file one character over 255 is left out, one of 255 is listed",
       [] { EXPECT_EQ(dos::FindFiles("C:\\LONG\\*.*", files).size(), 1u); },
       {{R::LongPath, "long/" + std::string(248, 'b')}}},
      {"so is a directory",
       [] { EXPECT_TRUE(dos::FindDirectories("C:\\LONG").empty()); },
       {{R::LongPath, "long/" + std::string(248, 'c')}}},
  };
  for (const auto& c : cases) {
    const dos::TSkipCount skipped;
    c.list();
    std::vector<std::pair<R, std::string>> got;
    for (const auto& entry : skipped.Entries()) got.emplace_back(entry.Reason, entry.HostPath);
    std::vector<std::pair<R, std::string>> want;
    for (const auto& [reason, relative] : c.skipped) want.emplace_back(reason, Host(relative));
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << c.name;
    EXPECT_EQ(skipped.Total(), want.size()) << c.name;
  }
  EXPECT_FALSE(dos::CountingSkipped());  // outside a count the listing builds nothing
}

TEST_F(FindFilesTest, ADriveRootIsListed) {
  const auto names = Names("C:\\*.*", dos::faDirectory);
  EXPECT_EQ(names, (std::vector<std::string>{"TOLVANE", "d"}));
}

}  // namespace
}  // namespace tolvane::test

// The directory search: masks, attributes, name order, and what is never listed.
#include <sys/stat.h>

#include <unistd.h>

#include <functional>

#include "DosFixture.h"
#include "platform/DirectoryFiles.h"
#include "platform/DosInternal.h"
#include "platform/FileHandle.h"
#include "platform/SkippedEntries.h"

namespace tolvane::test {
namespace {

// Checks which names a DOS mask matches, which host names count as DOS names, and what the folder
// listings return, leave out and open. FindFilesTest::SetUp fills C:\D with plain, hidden, linked,
// special and unnameable entries, and later tests add folders of their own. FindFiles serves as
// the yardstick: the combined reading and the opening walk are compared with its entries and its
// skips. Left-out entries are gathered while a TSkipCount is alive, so the scope of that object
// decides what a test counts. An empty result can mean success or failure, and LastErrorCode tells
// which.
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
      {"**.*", "README", true},
      {"*.*", "A.", true},
      {"*.**", "README", false},
      {"*.**", "a.b", true},
      {".*", "README", false},
      {"*.E?E", "a.exe", true},
  };
  // Stem and extension are matched apart, split at the last dot: "a.b.exe" has the extension "exe"
  // and fits "*.EXE", while "GAME.EXE.BAK" has "BAK" and does not. A name without a dot has an
  // empty extension, which ".*" accepts and ".**" refuses, so "README" fits "*.*" but not "*.**".
  // A lone "*" also takes names with dots.
  for (const auto& c : cases) {
    EXPECT_EQ(dos::MatchesMask(c.mask, c.name), c.matches) << c.mask << " / " << c.name;
    // A TNameMask built from the mask has to agree with the direct call, so a change to the
    // wildcard rules must hold for both.
    EXPECT_EQ(dos::TNameMask(c.mask).Matches(c.name), c.matches) << c.mask << " / " << c.name;
  }
}

TEST(MaskTest, DosNamesLeaveOutControlsAndReservedCharacters) {
  // The length 12 covers nine reserved characters and three control characters; each is set
  // between two letters, so the character alone can make the name fail.
  for (const char c : std::string_view("\\/:*?\"<>|\x01\x1F\x7F", 12))
    EXPECT_FALSE(dos::detail::IsDosName(std::string("A") + c + "B")) << static_cast<int>(c);
  // The explicit length keeps the zero byte inside the string; without it the constructor would
  // stop there and test the valid name "A".
  EXPECT_FALSE(dos::detail::IsDosName(std::string("A\0B", 3)));
  EXPECT_FALSE(dos::detail::IsDosName(""));
  // Bytes above 127 pass whether or not they form valid UTF-8: "\x80\xFF" does not, and is still
  // accepted.
  for (const char* name : {"GAME.EXE", "a b", "~1", "caf\xC3\xA9", "\x80\xFF", "x!#$%&'()+,-;=@[]^_`{}"})
    EXPECT_TRUE(dos::detail::IsDosName(name)) << name;
}

TEST(MaskTest, DeviceNamesABlankFirstAndNoStemAreNoFileNames) {
  // The part before the extension decides, in any case, so "con.exe" is as much a device as "CON".
  // ".profile" fails because its one dot leaves an empty stem.
  for (const char* name : {"CON", "con.exe", "NUL.COM", "Aux", "PRN.DLL", "COM1.EXE", "com9", "LPT1", "LPT9.SYS",
                           "CLOCK$", "clock$.drv", " GAME.EXE", ".EXE", ".profile"})
    EXPECT_FALSE(dos::detail::IsDosFileName(name)) << name;
  // Near misses stay usable: the numbered devices run from 1 to 9, so COM0 and COM10 are files.
  // ".secret.exe" splits at its last dot and has the stem ".secret", and a blank matters only in
  // first place.
  for (const char* name : {"GAME.EXE", "CONFIG.SYS", "CONS.EXE", "COM10.EXE", "COM0.EXE", "LPT.EXE", "NULL",
                           "A CON.EXE", "GAME .EXE", ".secret.exe", "CLOCK.EXE", "PRNT.COM"})
    EXPECT_TRUE(dos::detail::IsDosFileName(name)) << name;
  // Folders keep the plain rule: the walk still enters ".wine".
  EXPECT_TRUE(dos::detail::IsDosName(".wine"));
}

class FindFilesTest : public DosFixture {
 protected:
  // Gives C:\D one or more entries of each kind the listings tell apart. Many tests compare
  // complete lists, so a file added here changes their expected names and counts.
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
    // A colon is legal in a host file name but separates the drive in a DOS path, so this entry
    // exists and cannot be named.
    drive.Write("d/bad:name.exe", "");
    // The link's target is a listed file in the same folder, so link.exe can only be missing
    // because it is a link.
    std::filesystem::create_symlink(Host("d/real.exe"), Host("d/link.exe"));
    std::filesystem::create_directory_symlink(Host("d/sub"), Host("d/linkdir"));
    // Opening a FIFO for reading normally waits for a writer, so a listing or walk that opened
    // this one could hang.
    mkfifo(Host("d/fifo.exe").c_str(), 0600);
  }

  // Keeps the order FindFiles returns, so comparing the result checks sorting as well as choice.
  std::vector<std::string> Names(std::string_view dirAndMask, std::uint8_t attrs) {
    std::vector<std::string> names;
    for (const auto& entry : dos::FindFiles(dirAndMask, attrs)) names.push_back(entry.Name);
    return names;
  }
};

TEST_F(FindFilesTest, MasksAndAttributesChooseTheEntriesInNameOrder) {
  using V = std::vector<std::string>;
  const std::uint8_t files = dos::faReadOnly | dos::faArchive;
  // Names sort by byte value, capitals before small letters. The hidden file is missing because
  // faHidden was not asked for.
  EXPECT_EQ(Names("C:\\D\\*.*", files), (V{"A.EXE", "b.exe", "c.com", "readme", "real.exe"}));
  EXPECT_EQ(Names("c:\\d\\*.EXE", files), (V{"A.EXE", "b.exe", "real.exe"}));
  // "?" stands for exactly one character, so the longer stems of readme and real.exe drop out.
  EXPECT_EQ(Names("C:\\D\\?.*", files), (V{"A.EXE", "b.exe", "c.com"}));
  // The directory bit adds directories to the plain files instead of choosing directories alone;
  // linkdir stays out because it is a link.
  EXPECT_EQ(Names("C:\\D\\*.*", dos::faDirectory), (V{"A.EXE", "b.exe", "c.com", "readme", "real.exe", "sub"}));
  EXPECT_EQ(Names("C:\\D\\*.EXE", dos::faHidden), (V{".secret.exe", "A.EXE", "b.exe", "real.exe"}));
  EXPECT_EQ(Names("C:\\D\\*.*", dos::faAnyFile),
            (V{".hiddendir", ".secret.exe", "A.EXE", "b.exe", "c.com", "readme", "real.exe", "sub"}));
  // A mask without wildcards finds the file in any case and returns the name as the host spells
  // it.
  EXPECT_EQ(Names("C:\\D\\B.EXE", files), (V{"b.exe"}));
}

TEST_F(FindFilesTest, EntriesCarryAttributesSizeAndTime) {
  const auto entries = dos::FindFiles("C:\\D\\*.*", dos::faAnyFile);
  // A missing name records a failure and yields an empty entry, so the remaining checks still run.
  auto find = [&](std::string_view name) {
    for (const auto& e : entries)
      if (e.Name == name) return e;
    ADD_FAILURE() << name;
    return dos::TFileEntry{};
  };
  EXPECT_EQ(find("b.exe").Size, 5);
  // Attributes are compared whole, not bit by bit, so a stray extra bit fails too; directories
  // below carry no archive bit.
  EXPECT_EQ(find("b.exe").Attr, dos::faArchive);
  EXPECT_EQ(find(".secret.exe").Attr, dos::faArchive | dos::faHidden);
  EXPECT_EQ(find("sub").Attr, dos::faDirectory);
  EXPECT_EQ(find(".hiddendir").Attr, dos::faDirectory | dos::faHidden);
  struct stat st;
  ASSERT_EQ(stat(Host("d/b.exe").c_str(), &st), 0);
  // The nanoseconds are checked apart from the packed time because DOS time counts in steps of two
  // seconds and cannot hold them.
  EXPECT_EQ(find("b.exe").HostTime.tv_nsec, st.st_mtim.tv_nsec);
  EXPECT_EQ(find("b.exe").Time, dos::PackDosTime(st.st_mtim));
}

TEST_F(FindFilesTest, NoMatchIsNoErrorAndAMissingFolderIs) {
  EXPECT_TRUE(dos::FindFiles("C:\\D\\*.ZIP", dos::faAnyFile).empty());
  // The code has to be read before the next search, which reports its own outcome there.
  EXPECT_EQ(dos::LastErrorCode(), 0);
  EXPECT_TRUE(dos::FindFiles("C:\\NOWHERE\\*.*", dos::faAnyFile).empty());
  EXPECT_NE(dos::LastErrorCode(), 0);
  // The link leads to a real folder with a file in it, so an empty list with an error shows that
  // the path was refused and not followed.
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
      // Equality with faDirectory alone also proves that no hidden directory slipped in, since
      // that would carry faHidden as well.
      EXPECT_EQ(entry.Attr, dos::faDirectory) << entry.Name;
      names.push_back(entry.Name);
    }
    return names;
  };
  // Neither files, nor the hidden directory, nor the link to a directory.
  EXPECT_EQ(directories("C:\\D"), (V{"sub"}));
  EXPECT_EQ(directories("c:\\d\\"), (V{"sub"}));
  EXPECT_EQ(directories("C:\\"), (V{"TOLVANE", "d"}));
  // SUB holds only a file, so its list is empty without an error, unlike the missing and linked
  // folders below.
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
  // Writing a file inside creates the directory with the 248-character name. The host allows it,
  // but its DOS path would have 256 characters.
  drive.Write("long/" + std::string(248, 'c') + "/x.exe", "");
  for (const char* name : {"dev/CON.EXE", "dev/lpt1", "dev/ GAME.EXE", "dev/.EXE", "dev/CLOCK$.DRV", "dev/GAME.EXE"})
    drive.Write(name, "");
  // Hidden files are asked for, so dev/.EXE is left out for its empty stem and not for its leading
  // dot.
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
      {"device names, a blank first and no stem, counted like other names DOS cannot name",
       [] { EXPECT_EQ(dos::FindFiles("C:\\DEV\\*.*", files).size(), 1u); },
       {{R::DosName, "dev/CON.EXE"},
        {R::DosName, "dev/lpt1"},
        {R::DosName, "dev/ GAME.EXE"},
        {R::DosName, "dev/.EXE"},
        {R::DosName, "dev/CLOCK$.DRV"}}},
      {"the mask chooses among the left-out too", [] { dos::FindFiles("C:\\D\\*.COM", files); }, {}},
      {"listed twice, counted once",
       [] {
         // Both passes run under one TSkipCount, so the FIFO and the link are each met twice and
         // must still appear once.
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
    // Counting lasts as long as this object, so it must exist before the listing runs and be a new
    // one for each case.
    const dos::TSkipCount skipped;
    c.list();
    std::vector<std::pair<R, std::string>> got;
    for (const auto& entry : skipped.Entries()) got.emplace_back(entry.Reason, entry.HostPath);
    std::vector<std::pair<R, std::string>> want;
    for (const auto& [reason, relative] : c.skipped) want.emplace_back(reason, Host(relative));
    // Both sides are sorted because the table gives its entries in no particular order; only the
    // set of skips matters here.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << c.name;
    EXPECT_EQ(skipped.Total(), want.size()) << c.name;
  }
  EXPECT_FALSE(dos::CountingSkipped());  // outside a count the listing builds nothing
}

// One reading of a folder for its files and its directories: what FindFiles lists and counts, and
// what FindDirectories lists, with the entries it leaves out kept to be counted by the caller.
TEST_F(FindFilesTest, AFolderReadOnceGivesWhatTheFileAndTheDirectoryListingsGive) {
  drive.Write("long/" + std::string(247, 'a'), "");
  drive.Write("long/" + std::string(248, 'b'), "");
  drive.Write("long/" + std::string(248, 'c') + "/x.exe", "");
  for (const char* name : {"dev/CON.EXE", "dev/lpt1", "dev/ GAME.EXE", "dev/.EXE", "dev/CLOCK$.DRV", "dev/GAME.EXE"})
    drive.Write(name, "");
  drive.Write("long/short/x.exe", "");
  // A second directory beside sub lets the comparison notice a wrong order of directories.
  drive.Write("d/zsub/x", "");
  const std::uint8_t files = dos::faReadOnly | dos::faHidden | dos::faArchive;
  const auto names = [](const std::vector<dos::TFileEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& entry : entries) out.push_back(entry.Name);
    return out;
  };
  const auto skips = [](const std::vector<dos::TSkippedEntry>& entries) {
    std::vector<std::pair<dos::TSkipReason, std::string>> out;
    for (const auto& entry : entries) out.emplace_back(entry.Reason, entry.HostPath);
    return out;
  };
  // The "*.EXE" case shows that the mask chooses files only, as the directories must still equal
  // the full directory listing. The last folder does not exist, so its lists must be empty.
  for (const char* where : {"C:\\D\\*.*", "C:\\D\\*.EXE", "C:\\LONG\\*.*", "C:\\*.*", "C:\\NONE\\*.*"}) {
    // Cuts the mask off but keeps the backslash: "C:\D\*.EXE" becomes "C:\D\".
    const std::string folder = std::string(where).substr(0, std::string(where).rfind('\\') + 1);
    std::vector<dos::TFileEntry> listedFiles, listedDirectories;
    std::vector<dos::TSkippedEntry> fileSkips, directorySkips;
    {
      // The inner scope ends this count before the next starts, which keeps the skips of files and
      // directories apart.
      const dos::TSkipCount skipped;
      listedFiles = dos::FindFiles(where, files);
      fileSkips = skipped.Entries();
    }
    {
      const dos::TSkipCount skipped;
      listedDirectories = dos::FindDirectories(folder);
      directorySkips = skipped.Entries();
    }
    const dos::TSkipCount skipped;
    dos::TDirectoriesFound found;
    EXPECT_EQ(names(dos::FindFilesAndDirectories(where, files, found)), names(listedFiles)) << where;
    // Only file skips may reach the active count; linkdir belongs in found.LeftOut. Neither list
    // is sorted here, so the order has to agree too.
    EXPECT_EQ(skips(skipped.Entries()), skips(fileSkips)) << where;
    EXPECT_EQ(names(found.Entries), names(listedDirectories)) << where;
    EXPECT_EQ(skips(found.LeftOut), skips(directorySkips)) << where;
  }
}

// What a walk that opens its files sees of them: every file, entry and left-out entry of the
// listing, each file open for reading.
TEST_F(FindFilesTest, FilesOpenedInTurnAreTheFilesTheListingListsWithTheSameEntries) {
  drive.Write("long/" + std::string(247, 'a'), "xy");
  drive.Write("long/" + std::string(248, 'b'), "");
  // Names that begin alike, around eight bytes long, with bytes above 127: the same name order.
  for (const char* name : {"A", "AB", "ABCDEFG", "ABCDEFGH", "ABCDEFGHI", "ABCDEFGH0", "ABCDEFGG", "ABCDEFGHIJ",
                           "ABCDEFGHIJ.EXE", "ABCDEFGHI.EXE", "a", "Z\xC3\xA9", "\xC3\xA9", "\xC3", "~X", "0", "A.B"})
    drive.Write(std::string("order/") + name, "");
  // Without write permission b.exe carries the read-only attribute, which the later part of the
  // test relies on.
  chmod(Host("d/b.exe").c_str(), 0444);
  const std::uint8_t files = dos::faReadOnly | dos::faHidden | dos::faArchive;
  const auto open = [](std::string_view) { return dos::TFileUse::Open; };
  for (const auto& [directory, mask, attrs] : {std::tuple{"C:\\D\\", "*.*", files},
                                               {"C:\\D\\", "*.EXE", files},
                                               {"C:\\D\\", "*.*", dos::faArchive},
                                               {"C:\\LONG\\", "*.*", files},
                                               {"C:\\ORDER\\", "*.*", files},
                                               {"C:\\", "*.*", files}}) {
    const std::string where = std::string(directory) + mask;
    std::vector<dos::TFileEntry> listed;
    std::vector<dos::TSkippedEntry> listedSkips;
    {
      const dos::TSkipCount skipped;
      listed = dos::FindFiles(where, attrs);
      listedSkips = skipped.Entries();
    }
    const dos::TSkipCount skipped;
    dos::TDirectoryFiles opened(directory, mask, attrs, open);
    // The count must agree before the loop, because k indexes both lists.
    ASSERT_EQ(opened.Count(), listed.size()) << where;
    for (std::size_t k = 0; k < listed.size(); ++k) {
      dos::TFileEntry entry;
      std::optional<dos::THandle> handle;
      ASSERT_TRUE(opened.Take(k, entry, handle)) << where;
      ASSERT_TRUE(handle.has_value() && *handle != dos::kNoHandle) << where << entry.Name;
      const dos::TFile file(*handle);
      const dos::TFileEntry& want = listed[k];
      EXPECT_EQ(entry.Name, want.Name) << where;
      EXPECT_EQ(std::tie(entry.Attr, entry.Time, entry.Size, entry.HostMode),
                std::tie(want.Attr, want.Time, want.Size, want.HostMode))
          << where << entry.Name;
      char bytes[16];
      // The buffer is larger than any file listed here, so one read returning exactly the listed
      // size shows that the handle starts at the beginning of the right file.
      EXPECT_EQ(read(file.Get(), bytes, sizeof bytes), want.Size) << where << entry.Name;
    }
    const auto skips = skipped.Entries();
    ASSERT_EQ(skips.size(), listedSkips.size()) << where;
    for (std::size_t k = 0; k < skips.size(); ++k)
      EXPECT_EQ(std::tie(skips[k].Reason, skips[k].HostPath), std::tie(listedSkips[k].Reason, listedSkips[k].HostPath));
  }
  // A name the walk passes is neither looked at nor opened; one it wants now has the listing's entry.
  dos::TDirectoryFiles chosen("C:\\D\\", "*.*", files, [](std::string_view name) {
    return name == "b.exe" ? dos::TFileUse::ListNow : name == "c.com" ? dos::TFileUse::Open : dos::TFileUse::Pass;
  });
  // Passed names keep their places in the count, so the indexes below refer to the full sorted
  // list.
  ASSERT_EQ(chosen.Count(), 6u);  // .secret.exe, A.EXE, b.exe, c.com, readme, real.exe
  // c.com was empty when listed and now has five bytes, so its size tells whether the entry came
  // from the listing or from the open.
  drive.Write("d/c.com", "grown");
  chmod(Host("d/b.exe").c_str(), 0644);
  dos::TFileEntry entry;
  std::optional<dos::THandle> handle;
  for (const std::size_t passed : {0, 1, 4, 5}) EXPECT_FALSE(chosen.Take(passed, entry, handle));
  ASSERT_TRUE(chosen.Take(2, entry, handle));
  EXPECT_EQ(entry.Name, "b.exe");
  EXPECT_TRUE((entry.Attr & dos::faReadOnly) != 0);  // as listed, before the change
  // An empty optional means no open was asked for; a failed open gives kNoHandle instead, as the
  // next test shows.
  EXPECT_FALSE(handle.has_value());
  ASSERT_TRUE(chosen.Take(3, entry, handle));
  ASSERT_TRUE(handle.has_value());
  const dos::TFile file(*handle);
  EXPECT_EQ(entry.Size, 5);  // as opened
}

// A file that changes after the listing is taken as the open finds it: a link or a FIFO is left
// out and counted, neither followed nor waited on; a removed file is left out; an open that fails
// hands the entry over without a handle.
TEST_F(FindFilesTest, FilesChangedAfterTheListingAreTakenAsTheOpenFindsThem) {
  for (const char* name : {"a.exe", "b.exe", "c.exe", "d.exe", "e.exe"})
    drive.Write(std::string("w/") + name, "0123456789");
  const dos::TSkipCount skipped;
  // The names are fixed at this point, so the changes below must come after it to fall between
  // listing and opening.
  dos::TDirectoryFiles files("C:\\W\\", "*.*", dos::faArchive, [](std::string_view) { return dos::TFileUse::Open; });
  ASSERT_EQ(files.Count(), 5u);
  std::filesystem::remove(Host("w/a.exe"));
  ASSERT_EQ(mkfifo(Host("w/a.exe").c_str(), 0600), 0);
  std::filesystem::remove(Host("w/b.exe"));
  // The link leads to an existing five-byte file, so following it would succeed and show up as a
  // taken entry.
  std::filesystem::create_symlink(Host("d/b.exe"), Host("w/b.exe"));
  std::filesystem::remove(Host("w/c.exe"));
  // The attempts on a.exe, b.exe and c.exe use up opens one to three though none succeeds. Taking
  // the files in another order would move the fault to a different file.
  dos::InjectFault(dos::TFaultOp::Open, 4, EIO);  // the open of d.exe: every open counts
  const struct {
    bool taken;
    bool handle;  // a handle open on the file, else kNoHandle
  } want[] = {{false, false}, {false, false}, {false, false}, {true, false}, {true, true}};
  for (std::size_t k = 0; k < 5; ++k) {
    dos::TFileEntry entry;
    std::optional<dos::THandle> handle;
    EXPECT_EQ(files.Take(k, entry, handle), want[k].taken) << k;
    if (!want[k].taken) continue;
    // d.exe reports its ten bytes although its open failed, so the caller still learns which file
    // it could not read.
    EXPECT_EQ(entry.Size, 10) << k;
    ASSERT_TRUE(handle.has_value()) << k;
    EXPECT_EQ(*handle != dos::kNoHandle, want[k].handle) << k;
    if (*handle == dos::kNoHandle) {
      EXPECT_EQ(dos::LastErrorCode(), EIO);
    }
    dos::FileClose(*handle);
  }
  // The FIFO at a.exe is the one special entry and the link at b.exe the one link.
  EXPECT_EQ(skipped.Count(dos::TSkipReason::Special), 1u);
  EXPECT_EQ(skipped.Count(dos::TSkipReason::Link), 1u);
}

// TOLVANE comes from the fixture and d from SetUp; the capital sorts first.
TEST_F(FindFilesTest, ADriveRootIsListed) {
  const auto names = Names("C:\\*.*", dos::faDirectory);
  EXPECT_EQ(names, (std::vector<std::string>{"TOLVANE", "d"}));
}

}  // namespace
}  // namespace tolvane::test

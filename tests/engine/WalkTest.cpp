// The walk: which files it visits and in what order, the selection rules, the counting pass,
// and Stop at the points where pending events run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/CountedList.h"
#include "engine/EngineDrive.h"
#include "engine/RVXSeek.h"
#include "engine/Walk.h"
#include "platform/SkippedEntries.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using test::EngineDrive;

// Shared by the tests through Visit, a plain function that can capture nothing. It grows over
// successive walks, so a test that walks twice clears it in between.
std::vector<std::string> visited;

// Records the path and returns 1, which the walk adds to its total; a walk that finds nothing
// therefore returns 0.
std::int64_t Visit(const std::string& path, const dos::TFileEntry&) {
  visited.push_back(path);
  return 1;
}

class WalkTest : public EngineDrive {
 protected:
  void SetUp() override {
    EngineDrive::SetUp();
    visited.clear();
  }
  // Walks with the executables-only selection and returns a copy of everything visited since the
  // last clear, not just what this call added.
  std::vector<std::string> Walk(const std::string& target) {
    WalkFiles(target, Visit, ExecutableSelection(false));
    return visited;
  }
};

// The files are created out of order, but each directory is walked by name. ZED.EXE comes before
// the contents of SUB, since subdirectories wait until the files are done.
TEST_F(WalkTest, VisitsFilesBeforeSubdirectoriesWithTheMaskInEveryDirectory) {
  FileOfSize("TOOLS/B.EXE", 10);
  FileOfSize("TOOLS/A.COM", 10);
  FileOfSize("TOOLS/SUB/C.EXE", 10);
  FileOfSize("TOOLS/SUB/DEEP/D.EXE", 10);
  FileOfSize("TOOLS/ZED.EXE", 10);

  EXPECT_EQ(Walk("C:\\TOOLS"), (std::vector<std::string>{"C:\\TOOLS\\A.COM", "C:\\TOOLS\\B.EXE", "C:\\TOOLS\\ZED.EXE",
                                                         "C:\\TOOLS\\SUB\\C.EXE", "C:\\TOOLS\\SUB\\DEEP\\D.EXE"}));
  visited.clear();
  // The mask limits files and not directories: SUB and DEEP are entered although neither name fits
  // *.exe. A.COM drops out, and the lower-case target still gives upper-case paths.
  EXPECT_EQ(Walk("c:\\tools\\*.exe"),
            (std::vector<std::string>{"C:\\TOOLS\\B.EXE", "C:\\TOOLS\\ZED.EXE", "C:\\TOOLS\\SUB\\C.EXE",
                                      "C:\\TOOLS\\SUB\\DEEP\\D.EXE"}));
}

TEST_F(WalkTest, TargetsAreMadeAbsoluteAndUpperCased) {
  FileOfSize("TOOLS/A.EXE", 10);
  // Both relative targets resolve against this directory: the dot names it directly, and the
  // second goes up to the root and back down.
  dos::SetCurrentDir("C:\\TOOLS");
  EXPECT_EQ(Walk("."), std::vector<std::string>{"C:\\TOOLS\\A.EXE"});
  visited.clear();
  EXPECT_EQ(Walk("..\\tools\\"), std::vector<std::string>{"C:\\TOOLS\\A.EXE"});
}

// The last part of the target serves as a mask like any other, so it is looked for in OLD too,
// while OTHER.COM is left out.
TEST_F(WalkTest, AFileTargetAlsoVisitsThatNameInSubdirectories) {
  FileOfSize("TOOLS/EDIT.COM", 10);
  FileOfSize("TOOLS/OTHER.COM", 10);
  FileOfSize("TOOLS/OLD/EDIT.COM", 10);
  EXPECT_EQ(Walk("C:\\TOOLS\\EDIT.COM"), (std::vector<std::string>{"C:\\TOOLS\\EDIT.COM", "C:\\TOOLS\\OLD\\EDIT.COM"}));
}

// A leading dot makes a name hidden. That keeps the walk out of .CACHE but does not keep
// .HIDDEN.EXE from being listed, and a missing write permission does not matter for listing.
TEST_F(WalkTest, HiddenDirectoriesAreNotEnteredButHiddenAndReadOnlyFilesAreListed) {
  FileOfSize("APP/.HIDDEN.EXE", 10);
  FileOfSize("APP/LOCKED.EXE", 10);
  FileOfSize("APP/.CACHE/INSIDE.EXE", 10);
  fs::permissions(HostPath("APP/LOCKED.EXE"), fs::perms::owner_write, fs::perm_options::remove);
  EXPECT_EQ(Walk("C:\\APP"), (std::vector<std::string>{"C:\\APP\\.HIDDEN.EXE", "C:\\APP\\LOCKED.EXE"}));
}

TEST_F(WalkTest, SymbolicLinksAndSpecialFilesAreNeitherListedNorEntered) {
  FileOfSize("OUTSIDE/FAR.EXE", 10);
  FileOfSize("APP/REAL.EXE", 10);
  // Entering this link would take the walk out of its target, to FAR.EXE.
  fs::create_directory_symlink(HostPath("OUTSIDE"), HostPath("APP/LINKDIR"));
  fs::create_symlink(HostPath("APP/REAL.EXE"), HostPath("APP/LINK.EXE"));
  // The name looks like a program, but opening a FIFO for reading blocks until a writer comes, so
  // the walk must tell it from a regular file by its type.
  ASSERT_EQ(mkfifo(HostPath("APP/PIPE.EXE").c_str(), 0600), 0);
  EXPECT_EQ(Walk("C:\\APP"), std::vector<std::string>{"C:\\APP\\REAL.EXE"});
}

TEST_F(WalkTest, AMissingTargetVisitsNothing) {
  // Neither a missing directory nor a missing drive throws. Both give a total of 0.
  EXPECT_EQ(WalkFiles("C:\\NOWHERE\\*.*", Visit, ExecutableSelection(false)), 0);
  EXPECT_EQ(WalkFiles("Q:\\", Visit, ExecutableSelection(false)), 0);
  EXPECT_TRUE(visited.empty());
}

TEST_F(WalkTest, ShowsEachSelectedFileAndEachDirectoryEntered) {
  FileOfSize("APP/A.EXE", 10);
  // NOTE.TXT is not selected, so it gets no status line, but pending events still run before it.
  // The directory the walk starts in gets no status line either.
  FileOfSize("APP/NOTE.TXT", 10);
  FileOfSize("APP/SUB/B.EXE", 10);
  Walk("C:\\APP");
  EXPECT_EQ(host.status, (std::vector<std::string>{"File \"C:\\APP\\A.EXE\"", "Directory \"C:\\APP\\SUB\\\"",
                                                   "File \"C:\\APP\\SUB\\B.EXE\""}));
  // Before each of the three listed files and before the one subdirectory.
  EXPECT_EQ(host.processed, 4);
}

// The walk that opens its files offers what WalkFiles offers, in the same order, with the same
// entries, status lines and event points, each file open for reading; a name Use passes is
// never offered.
TEST_F(WalkTest, AWalkThatOpensItsFilesOffersWhatWalkFilesOffers) {
  FileOfSize("APP/A.EXE", 10);
  // Seven bytes is one short of the smallest size selected. The name alone would let this file
  // through, so with executables only it is the size rule that has to leave it out.
  FileOfSize("APP/TINY.EXE", 7);
  FileOfSize("APP/NOTE.TXT", 10);
  FileOfSize("APP/.HIDDEN.COM", 2000);
  FileOfSize("APP/SUB/B.EXE", 1500);
  FileOfSize("APP/SUB/DEEP/C.DLL", 20);
  FileOfSize("APP/GAME.EX_", 20);
  fs::create_symlink(HostPath("APP/A.EXE"), HostPath("APP/LINK.EXE"));
  ASSERT_EQ(mkfifo(HostPath("APP/SUB/PIPE.EXE").c_str(), 0600), 0);
  for (const bool allFiles : {false, true}) {
    // What the two walks are compared by: path and size, in the order offered.
    struct TVisit {
      std::string path;
      std::int64_t size;
      bool operator==(const TVisit&) const = default;
    };
    std::vector<TVisit> plain, opening;
    host.status.clear();
    host.processed = 0;
    WalkFiles(
        "C:\\APP",
        [&](const std::string& path, const dos::TFileEntry& entry) {
          plain.push_back({path, entry.Size});
          return 1;
        },
        ExecutableSelection(allFiles));
    const std::vector<std::string> plainStatus = host.status;
    const int plainProcessed = host.processed;
    // Status lines and event count start again from zero, so that the second walk's can be
    // compared with those saved from the first.
    host.status.clear();
    host.processed = 0;
    TOpeningWalk walk;
    // The action receives the file already open and has to close it. The size read through the
    // handle is checked against the entry, to show that the handle belongs to the file being
    // offered.
    walk.Action = [&](const std::string& path, const dos::TFileEntry& entry, std::optional<dos::THandle> opened) {
      opening.push_back({path, entry.Size});
      EXPECT_TRUE(opened.has_value() && *opened != dos::kNoHandle) << path;
      if (opened && *opened != dos::kNoHandle) {
        struct stat st;
        EXPECT_EQ(fstat(*opened, &st), 0);
        EXPECT_EQ(st.st_size, entry.Size) << path;
        dos::FileClose(*opened);
      }
      return 1;
    };
    // Decides from the name alone whether a file is worth opening. The size is not known here, so
    // that rule is left to the selection passed to the walk.
    walk.Use = [allFiles](const std::string&, std::string_view name) {
      return ExecutableName(name, allFiles) ? dos::TFileUse::Open : dos::TFileUse::Pass;
    };
    // Each action returns 1, so the total has to equal the number of files the plain walk offered.
    EXPECT_EQ(WalkFilesOpening("C:\\APP", walk, ExecutableSelection(allFiles)),
              static_cast<std::int64_t>(plain.size()));
    EXPECT_EQ(opening, plain) << allFiles;
    EXPECT_EQ(host.status, plainStatus) << allFiles;
    EXPECT_EQ(host.processed, plainProcessed) << allFiles;
  }
}

// One row of the table: a path and size, whether all files are wanted, and the 0 or 1 that
// SelectExecutable should return.
struct SelectCase {
  const char* path;
  std::int64_t size;
  bool allFiles;
  std::int64_t executable;
};

TEST(SelectTest, ExtensionSizeAndSideFileTags) {
  // A size of 7 is refused and 8 accepted. A name without an extension is taken, and a dot in a
  // directory name does not count as one. Extensions match whole and in either case, so EX, XE and
  // EXECUTABLE fail. The tags _20, ~21 and _2 are refused even when all files are wanted, while _3
  // is then an ordinary extension.
  const SelectCase cases[] = {
      {"C:\\X.EXE", 7, false, 0},
      {"C:\\X.EXE", 8, false, 1},
      {"C:\\README.TXT", 100, false, 0},
      {"C:\\README.TXT", 100, true, 1},
      {"C:\\setup.exe", 100, false, 1},
      {"C:\\MAKEFILE", 100, false, 1},
      {"C:\\A.B\\MAKEFILE", 100, false, 1},
      {"C:\\DRV.386", 100, false, 1},
      {"C:\\LIB.PLB", 100, false, 1},
      {"C:\\X.EX", 100, false, 0},
      {"C:\\X.", 100, false, 0},
      {"C:\\PROG._20", 100, false, 0},
      {"C:\\PROG._20", 100, true, 0},
      {"C:\\PROG.~21", 100, true, 0},
      {"C:\\PROG._2", 100, true, 0},
      {"C:\\PROG._3", 100, true, 1},
      {"C:\\Prog.Dll", 100, false, 1},
      {"C:\\PROG.XE", 100, false, 0},
      {"C:\\PROG.EXECUTABLE", 100, false, 0},
      {"C:\\PROG.E", 100, false, 0},
  };
  for (const SelectCase& c : cases) {
    dos::TFileEntry entry;
    entry.Size = c.size;
    EXPECT_EQ(SelectExecutable(c.path, entry, c.allFiles), c.executable)
        << c.path << " size " << c.size << " all " << c.allFiles;
    // SelectAll takes even the rows refused above, such as the short file and the tagged ones.
    EXPECT_EQ(SelectAll(c.path, entry), 1) << c.path;
  }
}

// Kilobytes are cut off file by file before adding: 1000, 2048 and 3100 bytes give 0 + 2 + 3 = 5.
// Adding the bytes first would give 6148 / 1024, which is 6.
TEST_F(WalkTest, CountFilesGivesTheSelectedFilesAndTheirWholeKilobytes) {
  FileOfSize("APP/A.EXE", 1000);
  FileOfSize("APP/B.EXE", 2048);
  FileOfSize("APP/SUB/C.DLL", 3100);
  FileOfSize("APP/D.TXT", 5000);
  // Starting at -1 shows that CountFiles sets both numbers and does not add to what they held.
  std::int64_t files = -1;
  std::int64_t kb = -1;
  // With -1 as the total, the kilobytes still add up in GaugeDone, but the bar receives no value
  // after its first 0.
  GaugeStart(-1);
  EXPECT_TRUE(CountFiles("C:\\APP", files, kb));
  EXPECT_EQ(files, 3);
  EXPECT_EQ(kb, 5);
  // The counting pass leaves the bar alone.
  EXPECT_EQ(GaugeDone, 5);
  EXPECT_EQ(host.gauge, std::vector<int>{0});
}

// A count told which names the selection may take looks at no other file, and counts, keeps and
// leaves out what the count without it does.
TEST_F(WalkTest, ACountThatPassesNamesItCannotTakeCountsTheSame) {
  FileOfSize("APP/A.EXE", 1000);
  FileOfSize("APP/TINY.COM", 5);
  FileOfSize("APP/D.TXT", 5000);
  FileOfSize("APP/SUB/C.DLL", 3100);
  FileOfSize("APP/SUB/E.BAK", 9000);
  fs::create_symlink(HostPath("APP/A.EXE"), HostPath("APP/LINK.EXE"));
  // A link whose name the executables-only filter refuses, next to one whose name it accepts, so
  // that both ways past the selection are covered.
  fs::create_symlink(HostPath("APP/A.EXE"), HostPath("APP/LINK.TXT"));
  ASSERT_EQ(mkfifo(HostPath("APP/SUB/PIPE.EXE").c_str(), 0600), 0);
  for (const bool allFiles : {false, true}) {
    // Runs one count, with or without the name filter, and flattens all it yields into strings:
    // the two totals, the kept paths with sizes, and the skipped entries. One comparison then
    // covers everything.
    const auto count = [allFiles](bool byName) {
      std::int64_t files = -1, kb = -1;
      TCountedList kept;
      // Has to exist before the count starts, since it collects the entries skipped while it
      // lives.
      const dos::TSkipCount skipped;
      const auto mayTake = [allFiles](std::string_view name) { return ExecutableName(name, allFiles); };
      EXPECT_TRUE(CountFiles("C:\\APP", files, kb, ExecutableSelection(allFiles), &kept,
                             byName ? std::function<bool(std::string_view)>(mayTake) : nullptr));
      std::vector<std::string> out{std::to_string(files), std::to_string(kb)};
      for (std::size_t k = 0; k < kept.size(); ++k)
        out.push_back(std::string(kept[k].Path) + " " + std::to_string(kept[k].Size));
      for (const auto& entry : skipped.Entries()) out.push_back(entry.HostPath);
      return out;
    };
    EXPECT_EQ(count(true), count(false)) << allFiles;
  }
}

TEST_F(WalkTest, GaugeAdvancesByEachSelectedFilesKilobytes) {
  FileOfSize("APP/A.EXE", 2048);
  FileOfSize("APP/B.EXE", 1024);
  FileOfSize("APP/C.TXT", 4096);
  // The total is 3 KB. A.EXE brings the bar to 2 / 3, cut down to 66, and B.EXE to 100; C.TXT is
  // not selected and moves nothing.
  GaugeStart(3);
  Walk("C:\\APP");
  EXPECT_EQ(host.gauge, (std::vector<int>{0, 66, 100}));
}

// Stop does not drop the file whose events were running: B.EXE is still visited. C.EXE and the
// whole subdirectory are not.
TEST_F(WalkTest, StopDuringTheFilePassEndsTheWalkAfterTheEntryAtHand) {
  FileOfSize("APP/A.EXE", 10);
  FileOfSize("APP/B.EXE", 10);
  FileOfSize("APP/C.EXE", 10);
  FileOfSize("APP/SUB/D.EXE", 10);
  host.stopAt = 2;       // while the events before B.EXE run
  StopFlag.store(true);  // a flag left from an earlier run is cleared by the walk
  EXPECT_EQ(Walk("C:\\APP"), (std::vector<std::string>{"C:\\APP\\A.EXE", "C:\\APP\\B.EXE"}));
  // The walk clears the flag at its start but not at its end, so a caller can still tell that it
  // was stopped.
  EXPECT_TRUE(StopFlag.load());
  EXPECT_EQ(host.messages, std::vector<std::string>{"*** User stopped ***"});
}

// The first event point is before A.EXE and the second before S1. S1 is then not entered, and
// neither is its neighbour S2.
TEST_F(WalkTest, StopWhileEnteringASubdirectoryWalksNothingMore) {
  FileOfSize("APP/A.EXE", 10);
  FileOfSize("APP/S1/B.EXE", 10);
  FileOfSize("APP/S2/C.EXE", 10);
  host.stopAt = 2;  // before S1 is entered
  EXPECT_EQ(Walk("C:\\APP"), std::vector<std::string>{"C:\\APP\\A.EXE"});
}

TEST_F(WalkTest, StopDuringTheCountMakesCountFilesFalse) {
  FileOfSize("APP/A.EXE", 4096);
  FileOfSize("APP/B.EXE", 4096);
  FileOfSize("APP/C.EXE", 4096);
  host.stopAt = 1;
  std::int64_t files = 0;
  std::int64_t kb = 0;
  // False tells the caller that the numbers are partial. They still cover the file at hand when
  // Stop came: one file of 4 KB.
  EXPECT_FALSE(CountFiles("C:\\APP", files, kb));
  EXPECT_EQ(files, 1);
  EXPECT_EQ(kb, 4);
  // A second Stop adds nothing.
  UserStop();
  EXPECT_EQ(host.messages, std::vector<std::string>{"*** User stopped ***"});
}

}  // namespace
}  // namespace tolvane

// Listings made ahead of the walk: the walk sees the same files, entries and statuses in the same
// order as with its own listings, and lists the directory of a growing file itself.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/EngineDrive.h"
#include "engine/ListAhead.h"
#include "engine/RVXSeek.h"
#include "engine/Walk.h"

namespace tolvane {
namespace {

struct TSeen {
  std::string Path;
  std::int64_t Size;
  bool operator==(const TSeen&) const = default;
};
std::vector<TSeen> seen;

std::int64_t Record(const std::string& path, const dos::TFileEntry& entry) {
  seen.push_back({path, entry.Size});
  return 1;
}

class ListAheadTest : public test::EngineDrive {
 protected:
  void SetUp() override {
    EngineDrive::SetUp();
    // Wide and deep enough that the threads and the walk meet in every way: some directories
    // listed ahead, some the walk comes to first.
    for (int d = 0; d < 6; ++d) {
      const std::string dir = "APP/D" + std::to_string(d);
      FileOfSize(dir + "/A.EXE", 100 + d);
      FileOfSize(dir + "/B.TXT", 10);
      for (int s = 0; s < 4; ++s) FileOfSize(dir + "/S" + std::to_string(s) + "/C.COM", 200 + s);
      FileOfSize(dir + "/S1/DEEP/E.DLL", 300);
      FileOfSize(dir + "/.HID/X.EXE", 10);
    }
    FileOfSize("APP/TOP.EXE", 50);
  }

  // The files the walk visits over target and the status lines it shows.
  std::pair<std::vector<TSeen>, std::vector<std::string>> Walk(const std::string& target) {
    seen.clear();
    host.status.clear();
    WalkFiles(target, Record, ExecutableSelection(allFiles));
    return {seen, host.status};
  }
  bool allFiles = false;  // the run's AllFilesIf
};

TEST_F(ListAheadTest, TheWalkSeesWhatItsOwnListingsShow) {
  for (const char* target : {"C:\\APP", "C:\\APP\\*.COM", "C:\\APP\\D3\\"}) {
    const auto plain = Walk(target);
    ASSERT_FALSE(plain.first.empty()) << target;
    for (const int threads : {1, 3, 8}) {
      const TListAhead ahead(target, threads);
      EXPECT_EQ(Walk(target), plain) << target << " on " << threads << " threads";
    }
    EXPECT_EQ(WalkLister, nullptr);
  }
}

TEST_F(ListAheadTest, TheDirectoryOfTheGrowingFileIsListedByTheWalk) {
  FileOfSize("APP/D2/RUN.LOG", 10);
  allFiles = true;
  const TListAhead ahead("C:\\APP", 4, "run.log");
  // Grows after the threads may have listed it, before the walk gets there.
  std::ofstream(HostPath("APP/D2/RUN.LOG"), std::ios::app) << std::string(90, 'x');
  Walk("C:\\APP");
  int found = 0;
  for (const TSeen& file : seen)
    if (file.Path == "C:\\APP\\D2\\RUN.LOG") {
      EXPECT_EQ(file.Size, 100);
      ++found;
    }
  EXPECT_EQ(found, 1);
}

TEST_F(ListAheadTest, AWalkStoppedEarlyLeavesNoThreadBehind) {
  {
    const TListAhead ahead("C:\\APP", 4);
    host.stopAt = 3;
    // Stop while the events before D0's first file run: that file is the last one.
    EXPECT_EQ(Walk("C:\\APP").first, (std::vector<TSeen>{{"C:\\APP\\TOP.EXE", 50}, {"C:\\APP\\D0\\A.EXE", 100}}));
  }  // the destructor joins the threads, also those waiting for room or work
  EXPECT_EQ(WalkLister, nullptr);
}

}  // namespace
}  // namespace tolvane

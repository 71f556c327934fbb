// The block-wise scan: what is read when, where the window of a hit starts, what the pane and
// the log get, and that a scan that is not a Fix never changes a file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/FastScan.h"
#include "engine/FindHit.h"
#include "engine/ScanFile.h"
#include "engine/ScanFixture.h"
#include "engine/SchemeIndex.h"
#include "patterns/TMMatch.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::Dump;
using test::kExclusion;
using test::kMatch;

int OpenDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

class ScanFileTest : public test::ScanDrive {
 protected:
  // These cases pin the reference itself, read for read and block for block; the scan with the
  // scheme index is held to its outcomes here (ScanWindowsTest) and by FastScanDiffTest.
  void SetUp() override {
    ScanDrive::SetUp();
    run.Options.ScanMethod = TScanMethod::Blocks;
    Load();
  }
  int Scan(const std::string& relative, const std::string& bytes) {
    File(relative, bytes);
    std::string path = "C:\\" + relative;
    std::replace(path.begin(), path.end(), '/', '\\');
    const auto entry = dos::FileEntry(path);
    EXPECT_TRUE(entry.has_value());
    return ScanFile(path, entry.value_or(dos::TFileEntry{}), run);
  }
};

// The windows, hits, pane lines and log entries of a scan: the same with the scheme index as
// without it (the reference, block by block).
class ScanWindowsTest : public ScanFileTest, public testing::WithParamInterface<TScanMethod> {
 protected:
  void SetUp() override {
    ScanFileTest::SetUp();
    run.Options.ScanMethod = GetParam();
  }
};

INSTANTIATE_TEST_SUITE_P(WithAndWithoutIndex, ScanWindowsTest,
                         testing::Values(TScanMethod::Blocks, TScanMethod::Regions),
                         [](const testing::TestParamInfo<TScanMethod>& info) {
                           return info.param == TScanMethod::Blocks ? "Reference" : "SchemeIndex";
                         });

TEST_F(ScanFileTest, AFileWithoutHitsIsReadBlockByBlockToTheEnd) {
  EXPECT_EQ(Scan("A.EXE", Bytes(2000)), 0);
  // Each miss keeps MaxMatchLen - 1 = 4 bytes for the next block.
  EXPECT_EQ(host.status, (std::vector<std::string>{
                             "File C:\\A.EXE 0 / 2000, 0% finished", "File C:\\A.EXE 1020 / 2000, 51% finished",
                             "File C:\\A.EXE 1996 / 2000, 99% finished", "File C:\\A.EXE 2000 / 2000, 100% finished"}));
  EXPECT_EQ(host.processed, 4);  // once before every read
  EXPECT_EQ(seek.SearchedFiles, 1);
  EXPECT_EQ(seek.FoundFiles, 0);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(Log(), "");
}

TEST_P(ScanWindowsTest, WindowsStart32BytesBeforeAHitButNeverBeforeTheBuffer) {
  const std::string bytes = Bytes(3000, {{10, kMatch}, {1000, kMatch}, {1500, kMatch}, {1509, kMatch}});
  seek.FoundInstances = 0;
  EXPECT_EQ(Scan("APP/PROG.EXE", bytes), 4);
  EXPECT_EQ(host.messages, (std::vector<std::string>{"  1 C:\\APP\\PROG.EXE,0", "  2 C:\\APP\\PROG.EXE,968",
                                                     "  3 C:\\APP\\PROG.EXE,1468", "  4 C:\\APP\\PROG.EXE,1504"}));
  // The second window ends with the first block: the buffer holds nothing after byte 1023 yet.
  // The fourth starts right after the third hit, 5 bytes before its own.
  EXPECT_EQ(Log(), Entry("C:\\APP\\PROG.EXE", 0, "F_1", Dump(bytes, 0, 80)) +
                       Entry("C:\\APP\\PROG.EXE", 968, "F_1", Dump(bytes, 968, 56)) +
                       Entry("C:\\APP\\PROG.EXE", 1468, "F_1", Dump(bytes, 1468, 80)) +
                       Entry("C:\\APP\\PROG.EXE", 1504, "F_1", Dump(bytes, 1504, 80)));
  EXPECT_EQ(seek.FoundFiles, 1);
  EXPECT_EQ(seek.FoundInstances, 4);
  EXPECT_EQ(seek.ModifiedInstances, 0);
}

TEST_P(ScanWindowsTest, AHitAcrossTheBlockBoundaryIsFound) {
  const std::string bytes = Bytes(1100, {{1022, kMatch}});
  EXPECT_EQ(Scan("A.EXE", bytes), 1);
  // Only the last four bytes of the first block are still in the buffer.
  EXPECT_EQ(host.messages, std::vector<std::string>{"  1 C:\\A.EXE,1020"});
  EXPECT_EQ(Log(), Entry("C:\\A.EXE", 1020, "F_1", Dump(bytes, 1020, 80)));
}

TEST_P(ScanWindowsTest, AHitAtTheEndOfTheFileShowsOnlyTheBytesThatAreThere) {
  const std::string bytes = Bytes(1500, {{1496, kMatch}});
  EXPECT_EQ(Scan("A.EXE", bytes), 1);
  EXPECT_EQ(Log(), Entry("C:\\A.EXE", 1464, "F_1", Dump(bytes, 1464, 36)));
}

TEST_P(ScanWindowsTest, AnExclusionCloserThanTheLongerRecordCancelsTheHit) {
  struct Case {
    std::size_t exclusionOffset;
    int hits;
  };
  // The match at 500 is 4 bytes, the exclusion 5: it cancels within 4 bytes, not at 5. The
  // exclusion's own bytes match F_1 too, and cancel themselves.
  for (const Case c : {Case{504, 0}, Case{505, 1}, Case{540, 1}}) {
    seek.ZeroCounters();
    host.messages.clear();
    const std::string bytes = Bytes(1200, {{c.exclusionOffset, kExclusion}, {500, kMatch}});
    EXPECT_EQ(Scan("A.EXE", bytes), c.hits) << "exclusion at " << c.exclusionOffset;
  }
}

TEST_F(ScanFileTest, StopLeavesTheFileBeforeItsNextBlockAndClosesIt) {
  const int before = OpenDescriptors();
  host.stopAt = 2;
  EXPECT_EQ(Scan("BIG.EXE", Bytes(10000, {{5000, kMatch}})), 0);
  EXPECT_EQ(host.status, std::vector<std::string>{"File C:\\BIG.EXE 0 / 10000, 0% finished"});
  EXPECT_EQ(host.messages, std::vector<std::string>{"*** User stopped ***"});
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST_P(ScanWindowsTest, AScanChangesNoFileAndMakesNoSideFile) {
  const std::string bytes = Bytes(3000, {{100, kMatch}, {2000, kMatch}});
  File("APP/PROG.EXE", bytes);
  const auto stamp = fs::last_write_time(HostPath("APP/PROG.EXE"));
  const auto entry = dos::FileEntry("C:\\APP\\PROG.EXE");
  ASSERT_TRUE(entry);
  EXPECT_EQ(ScanFile("C:\\APP\\PROG.EXE", *entry, run), 2);
  EXPECT_EQ(Read("APP/PROG.EXE"), bytes);
  EXPECT_EQ(fs::last_write_time(HostPath("APP/PROG.EXE")), stamp);
  EXPECT_EQ(std::distance(fs::directory_iterator(HostPath("APP")), fs::directory_iterator()), 1);
  EXPECT_EQ(seek.ModifiedFiles, 0);
}

TEST_F(ScanFileTest, AFileThatCannotBeOpenedOrReadIsToldAndCountedAsSearched) {
  dos::InjectFault(dos::TFaultOp::Open, 1, EACCES);
  EXPECT_EQ(Scan("A.EXE", Bytes(500, {{100, kMatch}})), 0);
  EXPECT_EQ(seek.SearchedFiles, 1);
  // A read that fails ends the file there: the hit in the second block is not seen, and the pane
  // says how far the file was read.
  dos::InjectFault(dos::TFaultOp::Read, 2, EIO);
  EXPECT_EQ(Scan("B.EXE", Bytes(2000, {{1500, kMatch}})), 0);
  EXPECT_EQ(seek.SearchedFiles, 2);
  EXPECT_EQ(host.messages, (std::vector<std::string>{
                               "not searched, can not be read (Access denied): file \"C:\\A.EXE\"",
                               "not searched past byte 1024, can not be read (I/O error): file \"C:\\B.EXE\"",
                           }));
  EXPECT_EQ(seek.UnreadableFiles, 2);
  EXPECT_EQ(Log(), "");
}

// A file the walk opened (its entry from the handle's status) is read in one call when a short
// read reaches its size at the open; one cut short since is read on to its new end, and what a
// file grew by before that read is scanned with it.
TEST_F(ScanFileTest, AFileTheWalkOpenedIsReadToItsSizeAtTheOpenWithoutAReadThatGivesNothing) {
  run.Options.ScanMethod = TScanMethod::Regions;
  const struct {
    const char* name;
    std::string after;  // the file's bytes once it is open
    int hits;
    bool secondRead;
  } cases[] = {
      {"unchanged", Bytes(2000, {{1500, kMatch}}), 1, false},
      {"grown", Bytes(3000, {{1500, kMatch}, {2500, kMatch}}), 2, false},
      {"cut short", Bytes(1000, {{700, kMatch}}), 1, true},
  };
  for (const auto& c : cases) {
    const std::string relative = std::string("W") + c.name[0] + ".EXE";
    File(relative, Bytes(2000, {{700, kMatch}, {1500, kMatch}}));
    const std::string path = "C:\\" + relative;
    const auto entry = dos::FileEntry(path);
    ASSERT_TRUE(entry.has_value());
    const dos::THandle handle = dos::FileOpen(path, dos::TOpenMode::Read);
    ASSERT_NE(handle, dos::kNoHandle);
    File(relative, c.after);
    dos::InjectFault(dos::TFaultOp::Read, 2, EIO);  // the read after the first, if there is one
    EXPECT_EQ(ScanFile(path, *entry, run, handle), c.hits) << c.name;
    EXPECT_EQ(!dos::FaultPending(), c.secondRead) << c.name;
    dos::ClearFaults();
  }
}

// A worker's quiet scan reads the same way: a short read that reaches the size the file had at
// its open is the last.
TEST_F(ScanFileTest, AWorkersScanReadsAFileToItsSizeAtTheOpenWithoutAReadThatGivesNothing) {
  File("Q.EXE", Bytes(2000, {{1500, kMatch}}));
  const TSchemeIndex index(seek);
  const std::atomic<bool> cancel{false};
  dos::InjectFault(dos::TFaultOp::Read, 2, EIO);
  const TFileFindings findings = FindInFile("C:\\Q.EXE", seek, index, cancel);
  EXPECT_TRUE(dos::FaultPending());
  dos::ClearFaults();
  EXPECT_TRUE(findings.Complete);
  EXPECT_EQ(findings.Hits.size(), 1u);
  EXPECT_EQ(findings.EndBase, 2000);
}

TEST_F(ScanFileTest, PercentagesAndTheGaugeStayRightPastTwentyOneMegabytes) {
  constexpr std::int64_t kSize = 40LL * 1024 * 1024;
  File("BIG.EXE", "");
  fs::resize_file(HostPath("BIG.EXE"), kSize);  // sparse: cheap to make, read as zeros
  const auto entry = dos::FileEntry("C:\\BIG.EXE");
  ASSERT_TRUE(entry);
  GaugeStart(kSize / 1024);
  host.gauge.clear();
  EXPECT_EQ(ScanFile("C:\\BIG.EXE", *entry, run), 0);

  std::vector<int> everyPercent;
  for (int p = 1; p <= 100; ++p) everyPercent.push_back(p);
  EXPECT_EQ(host.gauge, everyPercent);
  for (const std::string& line : host.status) {
    std::int64_t base = 0, size = 0, percent = 0;
    ASSERT_EQ(
        std::sscanf(line.c_str(), "File C:\\BIG.EXE %" SCNd64 " / %" SCNd64 ", %" SCNd64 "%%", &base, &size, &percent),
        3)
        << line;
    ASSERT_EQ(percent, base * 100 / kSize) << line;
  }
  EXPECT_EQ(host.status.back(), "File C:\\BIG.EXE 41943040 / 41943040, 100% finished");
}

TEST_P(ScanWindowsTest, ScanEntryScansForTheCurrentEngine) {
  File("A.EXE", Bytes(100, {{50, kMatch}}));
  const auto entry = dos::FileEntry("C:\\A.EXE");
  ASSERT_TRUE(entry);
  EXPECT_EQ(ScanEntry(run)("C:\\A.EXE", *entry), 1);
  EXPECT_EQ(seek.FoundInstances, 1);
}

// Two schemes: the first occurs only near 900, the second only near 100. The hit of the first
// scheme is reported and the earlier one of the second never is.
using FindHitTest = test::ScanDrive;

TEST_F(FindHitTest, GoesSchemeBySchemeNotByPosition) {
  Load("@ S1\r\nAA BB\r\n@ S2\r\nCC DD\r\n# M1\r\nAA BB 01\r\nAA BB 01\r\n# M2\r\nCC DD 02\r\nCC DD 02\r\n");
  const std::string bytes = Bytes(1000, {{100, "\xCC\xDD\x02"}, {900, "\xAA\xBB\x01"}});
  File("A.EXE", bytes);
  const auto entry = dos::FileEntry("C:\\A.EXE");
  ASSERT_TRUE(entry);
  EXPECT_EQ(ScanFile("C:\\A.EXE", *entry, run), 1);
  EXPECT_EQ(host.messages, std::vector<std::string>{"  1 C:\\A.EXE,868"});
  EXPECT_EQ(Log(), Entry("C:\\A.EXE", 868, "M1", Dump(bytes, 868, 80)));
}

// Within one scheme's window the lowest accepted hit wins, whatever the records' lengths; at one
// place the longer record wins. An exclusion cancels only a hit it lies near, and a cancelled hit
// does not hide a later one of the same record.
TEST_F(FindHitTest, LowestAcceptedHitOfTheSchemeWins) {
  Load(
      "@ S\r\nAA BB\r\n# LONG\r\nAA BB 01 02 03\r\n??\r\n# SHORT\r\nAA BB 01\r\n??\r\n"
      "^ X\r\nEE [AA CC] BB 01 ?? ?? ?? ??\r\n");
  struct Case {
    const char* what;
    std::vector<std::pair<std::size_t, std::string_view>> pieces;
    int hit;
    const char* record;
  };
  const Case cases[] = {
      {"a short record's early hit before a long record's later one",
       {{100, "\xAA\xBB\x01"}, {700, "\xAA\xBB\x01\x02\x03"}},
       100,
       "SHORT"},
      {"both at one place: the longer one", {{100, "\xAA\xBB\x01\x02\x03"}}, 100, "LONG"},
      {"the first hit excluded, the record's second one found",
       {{99, "\xEE\xAA\xBB\x01"}, {500, "\xAA\xBB\x01"}},
       500,
       "SHORT"},
      {"an exclusion far away does not shelter the hit next to another one",
       {{100, "\xAA\xBB\x02"}, {150, "\xEE\xCC\xBB\x01"}, {599, "\xEE\xAA\xBB\x01"}},
       -1,
       ""},
  };
  for (const Case& c : cases) {
    std::string bytes = Bytes(1000, c.pieces);
    const TMMatch* record = nullptr;
    TMatchState bindings;
    const int hit = FindHit(reinterpret_cast<const std::uint8_t*>(bytes.data()), 1000, record, bindings, seek);
    EXPECT_EQ(hit, c.hit) << c.what;
    if (c.hit >= 0 && hit == c.hit) {
      EXPECT_EQ(record->Name, c.record) << c.what;
    }
  }
}

// Only the first sixteen schemes own a bit of a match record's mask: the seventeenth is looked
// for, but the match records it would select are never tried for it.
TEST_F(FindHitTest, SchemesPastTheSixteenthProduceNoHit) {
  std::string patterns = "@ S0\r\n3F 01\r\n";  // a "??" of the match record compares as 3F
  for (int j = 1; j < 16; ++j) patterns += "@ F" + std::to_string(j) + "\r\nE" + test::HexDigitText(j) + " EE\r\n";
  patterns += "@ S16\r\n01 02\r\n# M\r\n?? 01 02\r\n?? 01 03\r\n";
  Load(patterns);
  std::uint8_t buffer[] = {0x90, 0x77, 0x01, 0x02, 0x90};
  const TMMatch* record = nullptr;
  TMatchState bindings;
  EXPECT_EQ(FindHit(buffer, 5, record, bindings, seek), -1);
  buffer[1] = 0x3F;  // now the first scheme occurs too, and selects the match record
  EXPECT_EQ(FindHit(buffer, 5, record, bindings, seek), 1);
  EXPECT_EQ(record->Name, "M");
}

}  // namespace
}  // namespace tolvane

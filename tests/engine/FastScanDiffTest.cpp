// The scan with the scheme index against the reference (every window searched, the file read block
// by block), both through the one scan loop: random files and random pattern sets (gaps,
// variables, alternatives, exclusions, several schemes), scanned and fixed by both, must give the
// same pane lines, log bytes, changed files and side files, counts and last status lines; and the
// windows the index leaves to FindHit must be the reference's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/EngineDrive.h"
#include "engine/FastScan.h"
#include "engine/FindHit.h"
#include "engine/RVXSeek.h"
#include "engine/RegionReader.h"
#include "engine/ScanCore.h"
#include "engine/ScanFile.h"
#include "engine/SchemeIndex.h"
#include "fixlog/OutputSlot.h"
#include "patterns/PatternFile.h"

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;

struct TTestFile {
  std::string name;  // below C:\APP
  std::string bytes;
};

struct TRunOutcome {
  std::vector<std::string> messages;
  std::vector<std::string> lastStatus;  // per file
  std::vector<int> hits;                // per file
  std::string log;
  std::map<std::string, std::string> files;  // C:\APP afterwards, side files included
  std::vector<std::int32_t> counters;

  bool operator==(const TRunOutcome&) const = default;
};

class FastScanDiffTest : public EngineDrive {
 protected:
  TRunOutcome Run(TScanMethod method, const std::string& patterns, const std::vector<TTestFile>& files, bool fix,
                  bool backUp) {
    fs::remove_all(HostPath("APP"));
    fs::remove(HostPath("TOLVANE/RVXFIND.LOG"));
    for (const TTestFile& file : files) File("APP/" + file.name, file.bytes);
    File("TOLVANE/TEST.RVX", patterns);
    TRVXSeek seek;
    LoadPatterns(seek, "C:\\TOLVANE\\TEST.RVX");
    seek.FixIf = fix;
    seek.AskIf = false;
    seek.BackUpIf = backUp;
    OpenOutput(LogSlot, "C:\\TOLVANE\\RVXFIND.LOG");
    if (fix) OpenOutput(BatchSlot, "C:\\TOLVANE\\COPYFILE.BAT");
    host.messages.clear();
    TRun run(seek, {.ScanMethod = method});

    TRunOutcome outcome;
    for (const TTestFile& file : files) {
      const std::string path = "C:\\APP\\" + file.name;
      const auto entry = dos::FileEntry(path);
      EXPECT_TRUE(entry.has_value()) << path;
      host.status.clear();
      outcome.hits.push_back(ScanFile(path, entry.value_or(dos::TFileEntry{}), run));
      outcome.lastStatus.push_back(host.status.empty() ? "" : host.status.back());
    }
    CloseOutput(LogSlot);
    CloseOutput(BatchSlot);
    outcome.messages = host.messages;
    outcome.log = Read("TOLVANE/RVXFIND.LOG");
    for (const auto& item : fs::directory_iterator(HostPath("APP")))
      outcome.files[item.path().filename().string()] = ReadHostFile(item.path());
    outcome.counters = {seek.SearchedFiles, seek.FoundFiles, seek.FoundInstances, seek.ModifiedInstances,
                        seek.ModifiedFiles};
    return outcome;
  }

  // Both strategies on the same input; returns the instances found. A run that cannot fix reads
  // every file with the index twice: through a map of it (in small windows, so that a file takes
  // several) and through reads.
  int ExpectSameOutcome(const std::string& patterns, const std::vector<TTestFile>& files, bool fix, bool backUp) {
    const TRunOutcome reference = Run(TScanMethod::Blocks, patterns, files, fix, backUp);
    const TFileMapSettings kept = FileMapSettings();
    for (const std::int64_t mapFrom : {std::int64_t{-1}, std::int64_t{0}}) {
      if (fix && mapFrom >= 0) break;  // a run that may fix never maps
      FileMapSettings() = {mapFrom, 64 * 1024};
      ExpectSameAs(reference, Run(TScanMethod::Regions, patterns, files, fix, backUp));
      FileMapSettings() = kept;
    }
    return reference.counters[2];
  }

  void ExpectSameAs(const TRunOutcome& reference, const TRunOutcome& fast) {
    SCOPED_TRACE(FileMapSettings().MinBytes < 0 ? "read" : "mapped");
    EXPECT_EQ(fast.messages, reference.messages);
    EXPECT_EQ(fast.lastStatus, reference.lastStatus);
    EXPECT_EQ(fast.hits, reference.hits);
    EXPECT_EQ(fast.log, reference.log);
    EXPECT_EQ(fast.counters, reference.counters);
    EXPECT_EQ(fast.files.size(), reference.files.size());
    for (const auto& [name, bytes] : reference.files) {
      const auto other = fast.files.find(name);
      EXPECT_TRUE(other != fast.files.end() && other->second == bytes) << "file " << name << " differs";
    }
  }
};

// Random pattern sets and files over a small byte alphabet, so that schemes, matches and
// exclusions meet often, inside blocks and across their boundaries.
class TRandomCase {
 public:
  explicit TRandomCase(unsigned seed) : random_(seed) {
    const int alphabetSize = Pick({3, 4, 6});
    for (int i = 0; i < alphabetSize; ++i) alphabet_.push_back(static_cast<std::uint8_t>(0x11 * (i + 1)));
  }

  std::string Patterns() {
    std::string text = "; random patterns\r\n";
    const int schemes = Between(1, 4);
    std::vector<std::string> literals;
    for (int s = 0; s < schemes; ++s) {
      std::string literal;
      const int length = Between(1, 3);
      for (int k = 0; k < length; ++k) literal += Hex(Letter()) + " ";
      literals.push_back(literal);
      text += "@ S" + std::to_string(s) + "\r\n" + literal + "\r\n";
    }
    const int matches = Between(1, 5);
    for (int m = 0; m < matches; ++m) {
      int positions = 0;
      const std::string& literal = literals[static_cast<std::size_t>(Between(0, schemes - 1))];
      std::string match = Elements(Between(0, 3), positions) + literal;
      positions += static_cast<int>(literal.size() / 3);  // "XX " per byte
      match += Elements(Between(0, 4), positions);
      text += "# F" + std::to_string(m) + "\r\n" + match + "\r\n" + Replacement(positions) + "\r\n";
    }
    const int exclusions = Between(0, 2);
    for (int x = 0; x < exclusions; ++x) {
      int positions = 0;
      text += "^ X" + std::to_string(x) + "\r\n" + Elements(Between(2, 5), positions) + "\r\n";
    }
    return text;
  }

  // maxSize bounds the large files (a Fix run writes at every hit).
  std::vector<TTestFile> Files(int maxSize) {
    std::vector<TTestFile> files;
    const int count = Between(1, 4);
    for (int f = 0; f < count; ++f) {
      static constexpr int kSizes[] = {0, 1, 8, 255, 1023, 1024, 1025, 1279, 2048, 5000};
      std::size_t size = 0;
      switch (Between(0, 9)) {
        case 0: size = static_cast<std::size_t>(Between(0, maxSize)); break;
        case 1:
        case 2:
        case 3: size = static_cast<std::size_t>(Between(0, maxSize / 5)); break;
        default: size = static_cast<std::size_t>(kSizes[Between(0, 9)] + Between(0, 3)); break;
      }
      // Mostly filler between stretches of the alphabet: long stretches without a scheme.
      const int density = Pick({1, 8, 200});
      std::string bytes(size, '\0');
      for (std::size_t k = 0; k < size; ++k)
        bytes[k] = static_cast<char>(Between(0, density - 1) == 0 ? Letter() : 0x90);
      files.push_back({"F" + std::to_string(f) + ".EXE", bytes});
    }
    return files;
  }

 private:
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  int Pick(std::initializer_list<int> choices) { return choices.begin()[Between(0, int(choices.size()) - 1)]; }
  std::uint8_t Letter() { return alphabet_[static_cast<std::size_t>(Between(0, int(alphabet_.size()) - 1))]; }
  static std::string Hex(int value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[(value >> 4) & 15], kDigits[value & 15]};
  }
  std::string Elements(int count, int& positions) {
    std::string text;
    for (int k = 0; k < count; ++k) {
      ++positions;
      switch (Between(0, 9)) {
        case 0: text += "?? "; break;
        case 1: text += "[" + Hex(Letter()) + " " + Hex(Letter()) + "] "; break;
        case 2: text += "%" + std::to_string(Between(0, 3)) + " "; break;
        case 3:  // a line that starts with "*" is a comment line
          text += (text.empty() ? Hex(Letter()) + " *0" : "*0") + std::to_string(Between(0, 6)) + " ";
          break;
        default: text += Hex(Letter()) + " "; break;
      }
    }
    return text;
  }

  std::string Replacement(int positions) {
    std::string text;
    // Sometimes shorter: the rest keeps its bytes.
    const int written = Between(0, 3) == 0 ? Between(1, positions) : positions + 8;
    for (int k = 0; k < written; ++k) {
      switch (Between(0, 3)) {
        case 0: text += "?? "; break;
        case 1: text += "%" + std::to_string(Between(0, 3)) + " "; break;
        default: text += Hex(Between(0, 255)) + " "; break;
      }
    }
    return text;
  }

  std::mt19937 random_;
  std::vector<std::uint8_t> alphabet_;
};

TEST_F(FastScanDiffTest, RandomScansGiveTheSameLinesLogAndStatus) {
  int found = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TRandomCase random(seed);
    const std::string patterns = random.Patterns();
    found += ExpectSameOutcome(patterns, random.Files(3 * 1024 * 1024), false, false);
    if (HasFailure()) {
      ADD_FAILURE() << patterns;
      return;
    }
  }
  EXPECT_GT(found, 1000);  // the cases do meet their patterns
}

TEST_F(FastScanDiffTest, RandomFixesChangeTheSameBytesAndMakeTheSameBackups) {
  int found = 0;
  for (unsigned seed = 101; seed <= 120; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TRandomCase random(seed);
    const std::string patterns = random.Patterns();
    found += ExpectSameOutcome(patterns, random.Files(400 * 1024), true, seed % 2 == 0);
    if (HasFailure()) {
      ADD_FAILURE() << patterns;
      return;
    }
  }
  EXPECT_GT(found, 100);
}

// A match whose scheme is its last part, ending at every place around the first window ends
// (the block loop's windows end at 1024 + MaxMatchLen - 1, then every 1024 bytes) and at the
// file's end: only the exact window tells where the reported window starts.
TEST_F(FastScanDiffTest, MatchesEndingAtEveryPlaceAroundWindowEnds) {
  const std::string patterns =
      "@ S\r\n22 33\r\n# TAIL\r\n11 ?? 22 33\r\n?? 00 ?? ??\r\n^ LONG\r\n44 44 44 44 44 44 44\r\n";
  std::vector<TTestFile> files;
  const std::string match = "\x11\x55\x22\x33";
  // Far into a file, after long stretches without any occurrence, and around the ends of reads.
  for (const int end : {1020, 1024, 1028, 1029, 1030,  1031,  1032,  1036,   2048,   2052,   2053,   2054,
                        2055, 3077, 3078, 3079, 65535, 65536, 65537, 131071, 131072, 131073, 204800, 204801}) {
    for (const int size : {end, end + 1, end + 300}) {
      std::string bytes(static_cast<std::size_t>(size), '\x90');
      bytes.replace(static_cast<std::size_t>(end) - match.size(), match.size(), match);
      files.push_back({"E" + std::to_string(end) + "_" + std::to_string(size - end) + ".EXE", bytes});
    }
  }
  EXPECT_EQ(ExpectSameOutcome(patterns, files, false, false), static_cast<int>(files.size()));
  EXPECT_EQ(ExpectSameOutcome(patterns, files, true, false), static_cast<int>(files.size()));
}

// Files of NOP bytes holding the decoy every spacing bytes from offset 100, one for each place
// around the window ends at which the instance then ends.
std::vector<TTestFile> InstanceAtWindowEnds(const std::string& instance, const std::string& decoy,
                                            std::size_t spacing) {
  std::vector<TTestFile> files;
  for (const int end : {1020, 1029, 1031, 1036, 2053, 2055, 70000}) {
    std::string bytes(static_cast<std::size_t>(end + 500), '\x90');
    for (std::size_t at = 100; at + decoy.size() < bytes.size(); at += spacing) bytes.replace(at, decoy.size(), decoy);
    bytes.replace(static_cast<std::size_t>(end) - instance.size(), instance.size(), instance);
    files.push_back({"E" + std::to_string(end) + ".EXE", bytes});
  }
  return files;
}

// Windows with the scheme but without any record's longest run of literal bytes are passed over
// without FindHit. A run ends at a bracket, gap, variable or "??" (the longest one may lie after
// them), and a record without literal bytes lets no window be passed over; each instance ends
// at places around the window ends, among many lone scheme occurrences.
TEST_F(FastScanDiffTest, WindowsWithoutARecordsLiteralRunArePassedOverExactly) {
  struct TCase {
    const char* records;
    std::string instance;
  };
  const TCase cases[] = {
      {"# BRACKET\r\n%1 ?? 22 33 44 [55 66] 77\r\n?? ?? 00\r\n", "\x01\x02\x22\x33\x44\x66\x77"},
      {"# GAP\r\n11 *03 22 33 88\r\n00\r\n", std::string("\x11\x00\x00\x22\x33\x88", 6)},
      {"# NOBYTE\r\n[22] [33] %1 %1\r\n?? 00\r\n# OTHER\r\n55 22 33\r\n00\r\n", "\x22\x33\x05\x05"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.records);
    const std::string patterns = std::string("@ S\r\n22 33\r\n") + c.records;
    const std::vector<TTestFile> files = InstanceAtWindowEnds(c.instance, "\x22\x33\x91", 700);
    EXPECT_EQ(ExpectSameOutcome(patterns, files, false, false), static_cast<int>(files.size()));
    EXPECT_EQ(ExpectSameOutcome(patterns, files, true, false), static_cast<int>(files.size()));
  }
}

// Windows in which no record matches are passed over without FindHit, also those that hold a
// record's key: instances of records whose key lies after a gap (the gap at its widest), in a
// bracket's other spelling or three positions into the record, among decoys that hold the key
// but not the record, each instance ending at places around the window ends.
TEST_F(FastScanDiffTest, WindowsInWhichNoRecordMatchesArePassedOverExactly) {
  struct TCase {
    const char* records;
    std::string instance;
    std::string decoy;
  };
  const TCase cases[] = {
      // The exclusion makes the windows overlap by more than the gapped instance covers.
      {"# GAP_KEY\r\n22 33 *06 44 55 [66 77]\r\n?? ?? 00\r\n^ LONG\r\n99 99 99 99 99 99 99 99 99 99 99 99 99 99\r\n",
       "\x22\x33\x90\x90\x90\x90\x90\x90\x44\x55\x77", "\x22\x33\x90\x90\x90\x90\x90\x90\x90\x44\x55\x66"},
      {"# BRACKET_KEY\r\n[11 12] 22 33 44 %1 %1\r\n00\r\n", "\x12\x22\x33\x44\x05\x05", "\x12\x22\x33\x44\x05\x06"},
      {"# LATE_KEY\r\n%1 ?? 22 33 55 66 %1\r\n00\r\n# OTHER\r\n22 33 *03 77 88\r\n00\r\n",
       "\x01\x02\x22\x33\x55\x66\x01", "\x01\x02\x22\x33\x55\x66\x02"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.records);
    const std::string patterns = std::string("@ S\r\n22 33\r\n") + c.records;
    const std::vector<TTestFile> files = InstanceAtWindowEnds(c.instance, c.decoy, 300);
    EXPECT_EQ(ExpectSameOutcome(patterns, files, false, false), static_cast<int>(files.size()));
    EXPECT_EQ(ExpectSameOutcome(patterns, files, true, false), static_cast<int>(files.size()));
  }
}

// Files crowded with scheme bytes (every second byte starts one), among schemes that share their
// first two bytes with different lengths and records whose literal runs begin with a scheme's
// bytes or hold them inside: instances planted around window ends, in step with the crowd and
// out of it.
TEST_F(FastScanDiffTest, FilesCrowdedWithSchemeBytesGiveTheSameOutcome) {
  const std::string patterns =
      "@ PAIR\r\n6C 07\r\n@ LONGER\r\n6C 07 B2\r\n@ OTHER\r\nCD 1A\r\n"
      "# RUN_STARTS_WITH_SCHEME\r\n81 %1 6C 07 B2 31 B4\r\n?? ?? ?? ?? 90 90 90\r\n"
      "# SCHEME_INSIDE_RUN\r\nB4 2A 6C 07 ?? CD 1A\r\n90 ?? ?? ?? ?? ?? ??\r\n"
      "^ NEAR\r\n07 6C 07 6C 07 B4 2A\r\n";
  const std::string instances[] = {std::string("\x81\x05\x6C\x07\xB2\x31\xB4", 7),
                                   std::string("\xB4\x2A\x6C\x07\x00\xCD\x1A", 7)};
  std::vector<TTestFile> files;
  for (const int end : {1024, 1030, 1031, 2054, 65536, 65537, 70001}) {
    for (const int shift : {0, 1}) {
      std::string bytes;
      while (bytes.size() < static_cast<std::size_t>(end + 600)) bytes += "\x6C\x07";
      const std::string& instance = instances[(end + shift) % 2];
      bytes.replace(static_cast<std::size_t>(end + shift) - instance.size(), instance.size(), instance);
      bytes.replace(static_cast<std::size_t>(end / 2), instances[0].size(), instances[0]);
      files.push_back({"C" + std::to_string(end) + "_" + std::to_string(shift) + ".EXE", bytes});
    }
  }
  EXPECT_GT(ExpectSameOutcome(patterns, files, false, false), static_cast<int>(files.size()));
  EXPECT_GT(ExpectSameOutcome(patterns, files, true, false), static_cast<int>(files.size()));
}

// The shipped pattern sets over real machine code: this program's own executable, cut into files
// of a few sizes, with the planted byte sequences of a few fixable idioms.
TEST_F(FastScanDiffTest, ShippedPatternSetsOverMachineCodeGiveTheSameOutcome) {
  const std::string program = ReadHostFile(TOLVANE_CLI);
  ASSERT_GT(program.size(), 300000u);
  std::string planted = program.substr(0, 200000);
  const std::string idioms[] = {"\xB4\x04\xCD\x1A\xB5\x19", "\xB4\x2A\xCD\x21\x81\xE9\x6C\x07",
                                "\xB5\x19\xB4\x05\xCD\x1A"};
  for (std::size_t at = 1000; at + 16 < planted.size(); at += 4099) planted.replace(at, 6, idioms[at % 3]);
  const std::vector<TTestFile> files = {{"CODE.EXE", program.substr(0, 3 * 1024 * 1024)},
                                        {"PLANTED.EXE", planted},
                                        {"TAIL.EXE", program.substr(program.size() - 70000)}};
  // The sources load as they are: their comments are skipped lines.
  for (const char* set : {"Pattern.Sav", "Search.Sav"}) {
    SCOPED_TRACE(set);
    const std::string patterns = ReadHostFile(std::string(TOLVANE_SOURCE_DIR) + "/data/" + set);
    EXPECT_GT(ExpectSameOutcome(patterns, files, false, false), 0);
  }
  EXPECT_GT(ExpectSameOutcome(ReadHostFile(std::string(TOLVANE_SOURCE_DIR) + "/data/Pattern.Sav"), files, true, true),
            0);
}

// A window FindHit was given: its place, its bytes and what FindHit returned.
struct TSearchedWindow {
  std::int64_t base;
  std::string bytes;
  int hit;
  bool operator==(const TSearchedWindow&) const = default;
};

// Hands the reads nothing: the windows are driven by hand.
class TQuietSink final : public TScanSink {
 public:
  bool BeforeRead(const TFileScan&) override { return true; }
  void AfterRead(const TFileScan&, bool) override {}
  TChangedRange Hit(TFileScan&, int) override { return {}; }
};

std::vector<TSearchedWindow> SearchedWindows(const std::string& path, TRVXSeek& seek, const TSchemeIndex* index) {
  TFileScan scan;
  scan.FileName = path;
  scan.Seek = &seek;
  scan.Handle = dos::FileOpen(path, dos::TOpenMode::Read);
  EXPECT_NE(scan.Handle, dos::kNoHandle) << path;
  std::vector<TSearchedWindow> searched;
  TQuietSink sink;
  TBlockWindows windows(scan, seek.MaxMatchLen, index, false);
  while (windows.Next(sink)) {
    const int hit = FindHit(scan.Buffer, scan.Filled, scan.Record, scan.Bindings, seek);
    searched.push_back({scan.Base, std::string(reinterpret_cast<const char*>(scan.Buffer), scan.Filled), hit});
    windows.Advance(hit);
  }
  dos::FileClose(scan.Handle);
  return searched;
}

// The windows the index leaves to FindHit are the reference's windows, in their order and with
// their bytes, less only windows in which FindHit finds nothing; the files have long stretches
// that the index passes over in bulk, and scheme occurrences across every kind of window end.
TEST_F(FastScanDiffTest, TheIndexLeavesExactlyTheReferenceWindowsThatCanHit) {
  int hits = 0;
  std::size_t passedOver = 0;
  for (unsigned seed = 201; seed <= 230; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TRandomCase random(seed);
    File("TOLVANE/TEST.RVX", random.Patterns());
    TRVXSeek seek;
    LoadPatterns(seek, "C:\\TOLVANE\\TEST.RVX");
    const TSchemeIndex index(seek);
    fs::remove_all(HostPath("APP"));
    for (const TTestFile& file : random.Files(600 * 1024)) {
      File("APP/" + file.name, file.bytes);
      const std::string path = "C:\\APP\\" + file.name;
      const std::vector<TSearchedWindow> reference = SearchedWindows(path, seek, nullptr);
      const std::vector<TSearchedWindow> indexed = SearchedWindows(path, seek, &index);
      std::size_t r = 0;
      for (const TSearchedWindow& window : indexed) {
        while (r < reference.size() && reference[r].base != window.base) {
          EXPECT_EQ(reference[r].hit, -1) << path << ": the window at " << reference[r].base << " was passed over";
          ++r;
        }
        ASSERT_LT(r, reference.size()) << path << ": a window at " << window.base << " the reference has not";
        EXPECT_EQ(window, reference[r]) << path << " at " << window.base;
        hits += window.hit >= 0;
        ++r;
      }
      for (; r < reference.size(); ++r) EXPECT_EQ(reference[r].hit, -1) << path << " at " << reference[r].base;
      passedOver += reference.size() - indexed.size();
    }
  }
  EXPECT_GT(hits, 1000);
  EXPECT_GT(passedOver, 1000u);
}

}  // namespace
}  // namespace tolvane::test
